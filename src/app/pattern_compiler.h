#pragma once
// The one route by which the window compiles what its pattern boxes hold: the check while
// typing, the preview and each intake all come here, on any thread. What a text gave for
// a kind, its rule or its error, is kept, so no text is compiled twice.

#include "engine/classify/rule_set.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zunvelo::app {

class PatternCompiler {
public:
    // Compiles each kind's text over `rules`, as RuleSet::compileRules does: an empty text
    // keeps the kind's rule, one that does not compile keeps it too and gives its error.
    // The errors come in the window's row order.
    std::vector<engine::PatternError> compileOver(engine::RuleSet& rules,
                                                  const engine::PatternTexts& patterns);

    // The window's one compiler, shared by its threads.
    static PatternCompiler& shared();

private:
    struct Compiled {
        std::optional<engine::Rule> rule;
        std::optional<engine::PatternError> error;
    };
    Compiled compiled(engine::ElementKind kind, const std::u16string& text);

    // Typing makes a new text at every key; only so many are kept.
    static constexpr std::size_t kMostKept = 256;

    std::mutex m_mutex;
    std::map<std::pair<engine::ElementKind, std::u16string>, Compiled> m_kept;
};

}  // namespace zunvelo::app
