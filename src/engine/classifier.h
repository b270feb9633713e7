#pragma once
// Line classification: walks a decoded text line by line and builds the ElementList.

#include "engine/element_kind.h"
#include "engine/element_record.h"
#include "engine/rule_set.h"
#include "engine/search_error.h"
#include "engine/u16_search.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zunvelo {

// What classification gives: the list, or, when a search gave up, the list as far as it
// got and the error.
struct Classification {
    ElementList elements;
    std::optional<SearchError> error;
};

class Classifier {
public:
    Classifier(const RuleSet& rules, const UseStates& uses) : m_rules(rules), m_uses(uses) {}

    // Splits the text into lines and builds its ElementList. The current line is the
    // text's last line afterwards.
    Classification classifyText(std::u16string_view text);

    // Lets a text of at least `parallelUnits` UTF-16 units have its lines tested against
    // the rules, and its list built, on this many threads. The list that comes out is the
    // same as from one thread.
    void setWorkers(unsigned workers, std::size_t parallelUnits = kParallelTextUnits) {
        m_workers = workers == 0 ? 1 : workers;
        m_parallelUnits = parallelUnits;
    }

    // Below this size a text is searched on one thread: starting threads and compiling
    // the rules once more for each would cost more than they save.
    static constexpr std::size_t kParallelTextUnits = std::size_t{1} << 20;

    // The line classified last.
    const std::u16string& currentLine() const { return m_currentLine; }

    // What one stretch of text gave when its lines were searched and its list built on a
    // thread of its own: the list as if the stretch were the whole text, its last line (or
    // the one whose search gave up), and where the searching gave up, if it did.
    struct Stretch {
        ElementList elements;
        std::u16string_view lastLine;
        std::optional<SearchError> error;
    };

private:
    std::vector<Stretch> classifyInParallel(std::u16string_view subject) const;

    const RuleSet& m_rules;
    const UseStates& m_uses;
    std::u16string m_currentLine;
    U16Searcher m_searcher;
    unsigned m_workers = 1;
    std::size_t m_parallelUnits = kParallelTextUnits;
};

}  // namespace zunvelo
