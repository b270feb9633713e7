#include "engine/classify/line_taking.h"

#include "engine/classify/text_lines.h"
#include "engine/element_kind.h"

#include <string>

namespace zunvelo {
namespace {

// Whether the rule may take the line, as far as its pattern's text tells: the line holds
// every character a match needs, and no line holds a line break.
bool mayTakeLine(const PatternFacts& facts, std::u16string_view line) {
    for (const char16_t c : facts.required) {
        if (isLineBreak(c) || line.find(c) == std::u16string_view::npos) return false;
    }
    return true;
}

}  // namespace

std::uint8_t kindTakingLine(const RuleSet& rules, const UseStates& uses, U16Searcher& searcher,
                            std::u16string_view line, const SubjectShape& shape,
                            std::size_t& searching) {
    for (std::size_t k = 0; k < kClassifyingKindCount; ++k) {
        const Rule& rule = rules.rule(kElementKinds[k].kind);
        if (!uses[k] || !rule.isSet() || !mayTakeLine(rule.facts, line)) continue;
        searching = k;
        const bool onlyAtStart = rule.facts.startsAtLineStart && !shape.hasLineSeparators;
        if (searcher.contains(*rule.regex, line, shape.hasPairs, onlyAtStart))
            return static_cast<std::uint8_t>(k);
    }
    return kNoKind;
}

SearchError lineSearchError(std::size_t searching, std::u16string_view text, std::size_t offset,
                            const std::exception& error) {
    return searchErrorFor(kElementKinds[searching].kind,
                          "line " + std::to_string(lineNumberAt(text, offset)), error);
}

}  // namespace zunvelo
