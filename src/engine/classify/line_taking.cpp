#include "engine/classify/line_taking.h"

#include "engine/classify/text_lines.h"
#include "engine/element_kind.h"

#include <optional>
#include <string>

namespace zunvelo::engine {
namespace {

// Whether the rule may take the line, as far as its pattern's text tells: the line holds
// every character a match needs, and no line holds a line break.
bool mayTakeLine(const PatternFacts& facts, std::u16string_view line) {
    for (const char16_t c : facts.required) {
        if (isLineBreak(c) || !holdsUnit(line, c)) return false;
    }
    return true;
}

std::uint8_t takingLine(const RuleSet& rules, const UseStates& uses, U16Searcher& searcher,
                        std::u16string_view line, std::optional<SubjectShape> shape,
                        std::size_t& searching) {
    for (std::size_t k = 0; k < kClassifyingKindCount; ++k) {
        const Rule& rule = rules.rule(kElementKinds[k].kind);
        if (!uses[k] || !rule.isSet()) continue;
        // Most lines cannot start a match of a rule: none of their units (or, where "^"
        // matches only at the line's start, not the first) is one a match starts with.
        // The shape, read in vector instructions, tells first where "^" matches; the
        // search for required characters and the library come after.
        const PatternFacts& facts = rule.facts;
        const bool startMay = facts.mayStartIn(line, true);
        if (facts.startsAtLineStart && !startMay) {
            if (!shape) shape = subjectShape(line);
            if (!shape->hasLineSeparators && !shape->hasPairs) continue;
        }
        if (!mayTakeLine(facts, line)) continue;
        if (!startMay && !facts.mayStartIn(line, false)) continue;
        if (!shape) shape = subjectShape(line);
        // Only over code units: the library takes some characters beyond the Basic
        // Multilingual Plane for line separators too (it compares their low 16 bits).
        const bool onlyAtStart =
            facts.startsAtLineStart && !shape->hasLineSeparators && !shape->hasPairs;
        searching = k;
        if (searcher.contains(*rule.regex, line, shape->hasPairs, onlyAtStart))
            return static_cast<std::uint8_t>(k);
    }
    return kNoKind;
}

}  // namespace

std::uint8_t kindTakingLine(const RuleSet& rules, const UseStates& uses, U16Searcher& searcher,
                            std::u16string_view line, const SubjectShape& shape,
                            std::size_t& searching) {
    return takingLine(rules, uses, searcher, line, shape, searching);
}

std::uint8_t kindTakingLine(const RuleSet& rules, const UseStates& uses, U16Searcher& searcher,
                            std::u16string_view line, std::size_t& searching) {
    return takingLine(rules, uses, searcher, line, std::nullopt, searching);
}

SearchError lineSearchError(std::size_t searching, std::u16string_view text, std::size_t offset,
                            const std::exception& error) {
    return searchErrorFor(kElementKinds[searching].kind, SearchPlace::Line,
                          lineNumberAt(text, offset), error);
}

}  // namespace zunvelo::engine
