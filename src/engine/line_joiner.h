#pragma once
// Builds the running elements from the lines that no rule takes when a reflow option is
// on: decides where an element ends (paragraph breaks), sets running furniture apart and
// joins the lines of an element (as words, or as the plain join does).

#include "engine/display_width.h"
#include "engine/element_record.h"
#include "engine/latin_join.h"
#include "engine/paragraph_breaks.h"
#include "engine/reflow_options.h"
#include "engine/running_furniture.h"
#include "engine/word_check.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zunvelo {

class LineJoiner {
public:
    // `pageStarts` are the offsets at which the text's pages begin, when its reader knew
    // them; form feeds in the text start pages too. They must outlive the joiner.
    LineJoiner(const ReflowOptions& options, const WordCheck* dictionary,
               std::span<const std::size_t> pageStarts);

    // What one reading of a line tells the joiner: all it needs of the line but its text.
    struct LineFacts {
        std::uint16_t width = 0;  // ParagraphBreaks::lineWidth, at most 65535
        bool formFeed = false;
        bool spaceAmongJapanese = false;  // LineMeasure's hint; exact once learned
    };
    static LineFacts factsOf(const LineMeasure& measure);

    // Learns the whole text first, line by line in order: its widths, indents, pages and
    // words. `begin` is where the line starts in the text. Lines are those of the
    // classifier: runs without CR and LF.
    void learnLine(std::u16string_view line, std::size_t begin, LineFacts facts);
    // After the last line learned; `text` is the whole text.
    void settle(std::u16string_view text);

    // A line that no rule took, the `lineIndex`th of the text; `afterEmptyLines` when empty
    // lines stand between it and the line before. The list's last record is the open one.
    void untakenLine(ElementList& list, std::u16string_view line, std::size_t lineIndex,
                     bool afterEmptyLines);
    // Around a line that a rule took: furniture held back for the open element goes before
    // a rule's element of its own, or after the element the rule's line closed.
    void beforeTakenLine(ElementList& list, bool closesElement);
    void afterTakenLine(ElementList& list);
    // After the last line.
    void finish(ElementList& list);

private:
    void noteSeams(std::u16string_view line);
    void closeOpenRecord(ElementList& list);
    void flushHeld(ElementList& list);

    ReflowOptions m_options;
    LatinJoin m_latin;
    ParagraphBreaks m_breaks;
    RunningFurniture m_furniture;
    // Furniture met inside an element, which goes after it rather than cutting it in two.
    ElementList m_held;
    // What learning found out about each line, so that joining reads it only once more;
    // spaceAmongJapanese is exact here, and only set with Latin words.
    std::vector<LineFacts> m_lines;
    std::span<const std::size_t> m_pageStarts;
    std::size_t m_nextPage = 0;
    bool m_pageAfterLine = false;
    std::u16string_view m_previous;  // the open element's last line
    std::size_t m_previousWidth = 0;
    bool m_previousEndsSentence = false;
    bool m_endsAfterPrevious = false;
    bool m_emptyLines = false;
    bool m_afterFurniture = false;
    // While learning: the last line that ended in a hyphen, and how many came after it.
    std::u16string_view m_hyphenEnded;
    std::size_t m_linesAfterHyphen = 0;
};

}  // namespace zunvelo
