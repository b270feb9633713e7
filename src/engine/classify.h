#pragma once
// Line classification: walks a decoded text line by line and builds the ElementList.

#include "engine/element_kind.h"
#include "engine/element_record.h"
#include "engine/engine_error.h"
#include "engine/rule_set.h"
#include "engine/u16_search.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zunvelo {

class Classifier {
public:
    Classifier(const RuleSet& rules, const UseStates& uses, ElementList& list,
               std::u16string& currentLine)
        : m_rules(rules), m_uses(uses), m_list(list), m_currentLine(currentLine) {}

    // Empties the list and fills it from the text. On a search error the list holds
    // what was classified so far and the error is returned.
    std::optional<SearchError> ClassifyText(std::u16string_view text);

    // Lets a large text's lines be tested against the rules on this many threads. The
    // list that comes out is the same; only the searching is shared out.
    void setWorkers(unsigned workers) { m_workers = workers == 0 ? 1 : workers; }

    // Tests the current line against one kind; true when the rule took the line.
    // Throws boost's std::runtime_error when the search itself fails.
    bool ApplyRule(std::u16string_view tagCode, bool useState, const Rule& rule,
                   bool closesElement);

    // What the rules said about the lines of one stretch of text, searched ahead of the
    // walk that builds the list: the taking kind of each line in order (kNoKind for none),
    // and where the stretch's searching gave up, if it did.
    struct LineVerdicts {
        static constexpr std::uint8_t kNoKind = 0xFF;
        std::vector<std::uint8_t> kinds;
        std::optional<SearchError> error;  // for the line after the last of `kinds`
        std::size_t errorOffset = 0;
    };

private:
    // ApplyRule for a line whose surrogate pairs have been looked for once, not per kind.
    bool applyRule(std::u16string_view tagCode, bool useState, const Rule& rule,
                   bool closesElement, bool lineHasPairs);
    // What a rule that took the current line does to the list.
    void takeLine(std::u16string_view tagCode, bool closesElement);
    std::vector<LineVerdicts> judgeLinesInParallel(std::u16string_view subject) const;
    // Ends the last record and opens a new empty one after it.
    void closeRecord();
    void appendLineToOpenRecord();

    static constexpr std::size_t kUnknownUnitsLeft = static_cast<std::size_t>(-1);

    const RuleSet& m_rules;
    const UseStates& m_uses;
    ElementList& m_list;
    std::u16string& m_currentLine;
    U16Searcher m_searcher;
    // Code units from the current line's start to the end of the text being classified.
    std::size_t m_unitsLeft = kUnknownUnitsLeft;
    unsigned m_workers = 1;
};

}  // namespace zunvelo
