#pragma once
// One compiled pattern per element kind.

#include "engine/element_kind.h"
#include "platform/message.h"

#include "engine/classify/pattern_facts.h"
#include "engine/classify/rule_regex.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zunvelo::engine {

// A rule is unset until a non-empty pattern compiles for its kind; it then keeps the
// compiled expression together with the text it came from.
struct Rule {
    std::optional<RuleRegex> regex;
    std::u16string text;  // empty while unset
    // What the pattern's text tells about every match (patternFacts).
    PatternFacts facts;

    bool isSet() const { return regex.has_value(); }
};

// Why a pattern did not compile: enough for the window and the command-line tool to
// tell the user which box holds what and where the library stumbled.
struct PatternError {
    ElementKind kind;
    std::u16string pattern;
    std::string message;           // the regular-expression library's own words (UTF-8)
    std::ptrdiff_t position = -1;  // UTF-16 offset in the pattern where it failed, -1 if unknown

    // For the front ends to word: the kind, the library's words, the position and the
    // pattern; of a pattern longer than 80 units only the 80 around the position, with
    // "..." for the rest.
    platform::Message asMessage() const;
};

// The fifteen pattern texts, indexed by ElementKind.
using PatternTexts = std::array<std::u16string, kElementKindCount>;

class RuleSet {
public:
    // An empty text leaves the rule as it is; a text that compiles replaces rule and
    // text together; one that does not compile leaves the rule as it was and reports why.
    std::optional<PatternError> compileRule(ElementKind kind, const std::u16string& patternText);

    // compileRule for every kind, in the window's row order; the errors in that order.
    std::vector<PatternError> compileRules(const PatternTexts& patterns);

    // A rule compiled before (by compileRule, for the same kind) takes the kind's place.
    void setRule(ElementKind kind, Rule rule) {
        m_rules[static_cast<std::size_t>(kind)] = std::move(rule);
    }

    // The same rules with compiled expressions of their own. A plain copy shares them,
    // and the reference counts every search touches would keep threads waiting.
    RuleSet copyForAnotherThread() const;

    const Rule& rule(ElementKind kind) const { return m_rules[static_cast<std::size_t>(kind)]; }

    // Every rule's text (empty where unset), indexed by ElementKind.
    PatternTexts texts() const;

private:
    std::array<Rule, kElementKindCount> m_rules;
};

// Compiles a pattern the way every rule is compiled (Perl syntax, default flags, Unicode
// classes); throws boost::regex_error when it does not compile.
RuleRegex compilePattern(const std::u16string& patternText);

}  // namespace zunvelo::engine
