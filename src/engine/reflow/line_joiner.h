#pragma once
// Builds the running elements from the lines that no rule takes when a reflow option is
// on: decides where an element ends (paragraph breaks), sets running furniture apart and
// joins the lines of an element (as words, or as the plain join does). The joiner learns
// the whole text first; then passes (JoinPass) join its lines, one pass for each chunk
// of lines that begins after a line a rule took, so that chunks may be joined on
// several threads at once.

#include "engine/element_record.h"
#include "engine/line_fate.h"
#include "engine/output/display_width.h"
#include "engine/page_facts.h"
#include "engine/reflow/latin_join.h"
#include "engine/reflow/paragraph_breaks.h"
#include "engine/reflow/reflow_options.h"
#include "engine/reflow/running_furniture.h"
#include "engine/reflow/word_check.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zunvelo::engine {

class LineJoiner {
public:
    // `pageStarts` are the offsets at which the text's pages begin, when its reader knew
    // them; form feeds in the text start pages too. They must outlive the joiner.
    LineJoiner(const ReflowOptions& options, const WordCheck* dictionary,
               std::span<const std::size_t> pageStarts);

    // What one reading of a line tells the joiner: all it needs of the line but its text.
    struct LineFacts {
        std::uint16_t width = 0;  // LineMeasure::width, at most 65535
        bool formFeed = false;
        bool japaneseSpaces = false;  // spaces between Japanese characters, to take out
    };
    // Any thread may ask.
    LineFacts factsOf(std::u16string_view line, const LineMeasure& measure) const;

    // Learning, before any pass. Lines are those of the classifier: runs without CR and
    // LF. The widths and indents of the lines come from readers of chunks of the text
    // (`chunk` learned them with ParagraphBreaks::learnLine, on any thread); then every
    // line is learned in order, with `begin` where it starts in the text.
    void learnWidths(const ParagraphBreaks& chunk);
    void learnLine(std::u16string_view line, std::size_t begin, LineFacts facts);
    // Whether the hyphens at line ends ask about words: then every line of the text is
    // counted by a copy of wordCounter() (one for each chunk of lines, on any thread)
    // and the counts added up before settle().
    bool countsWords() const { return m_options.latinWords && m_latin.asksAboutWords(); }
    LatinJoin wordCounter() const { return m_latin; }
    void addWordCounts(const LatinJoin& counter) { m_latin.addCounts(counter); }
    // After the last line learned.
    void settle();

    bool keepsParagraphs() const { return m_options.keepParagraphs; }

    // The facts of a paginated text's lines, from its reader: where they are known, they
    // decide the blocks, the furniture and the kinds instead of the guesses from the text.
    // They must outlive the joiner.
    void setPageFacts(PageFacts facts) { m_pageFacts = facts; }
    const PageLineFacts* pageFactsOf(std::size_t lineIndex) const {
        return lineIndex < m_pageFacts.size() ? &m_pageFacts[lineIndex] : nullptr;
    }

private:
    friend class JoinPass;

    void noteSeams(std::u16string_view line);

    ReflowOptions m_options;
    LatinJoin m_latin;
    ParagraphBreaks m_breaks;
    RunningFurniture m_furniture;
    // What learning found out about each line, so that joining reads it only once more.
    std::vector<LineFacts> m_lines;
    std::span<const std::size_t> m_pageStarts;
    PageFacts m_pageFacts;
    std::size_t m_nextPage = 0;
    bool m_pageAfterLine = false;
    // While learning: the last line that ended in a hyphen, and how many came after it.
    std::u16string_view m_hyphenEnded;
    std::size_t m_linesAfterHyphen = 0;
};

// Joins the lines of one chunk with what the joiner learned; the joiner must have
// settled and must outlive the pass.
class JoinPass {
public:
    // The chunk begins at the `firstLine`th line of the text, which is its first line or
    // follows a line that a rule took.
    JoinPass(const LineJoiner& joiner, std::size_t firstLine);

    // A line that no rule took, the `lineIndex`th of the text; `afterEmptyLines` when empty
    // lines stand between it and the line before. The list's last record is the open one.
    // `fate`, when given, learns what became of the line.
    void untakenLine(ElementList& list, std::u16string_view line, std::size_t lineIndex,
                     bool afterEmptyLines, LineFate* fate = nullptr);
    // Around a line that a rule took: furniture held back for the open element goes before
    // a rule's element of its own, or after the element the rule's line closed.
    void beforeTakenLine(ElementList& list, bool closesElement);
    void afterTakenLine(ElementList& list);
    // After the last line of the text.
    void finish(ElementList& list);

private:
    void closeOpenRecord(ElementList& list);
    // Gives running furniture an element of its own, or holds it back until the open one
    // ends; false when the line is no furniture.
    bool setFurnitureApart(ElementList& list, std::u16string_view piece, std::size_t lineIndex,
                           LineFate* fate);
    // Why keeping paragraphs ends the open element before `line`; None when it runs on.
    ParagraphReason breakBefore(const ElementRecord& open, std::u16string_view line,
                                std::size_t width) const;
    void flushHeld(ElementList& list);
    void appendPiece(std::u16string& text, std::u16string_view piece) const;
    // A line whose page told what it is.
    void untakenPageLine(ElementList& list, std::u16string_view piece, const PageLineFacts& facts,
                         LineFate* fate);
    void asideLine(ElementList& list, std::u16string_view piece, const PageLineFacts& facts,
                   LineFate* fate);
    void holdBack(ElementRecord record, LineFate* fate);

    // A fate whose line went into a record held back: it learns its element when let out.
    struct HeldFate {
        std::size_t record = 0;  // in m_held
        LineFate* fate = nullptr;
    };

    const LineJoiner& m_joiner;
    // Furniture met inside an element, which goes after it rather than cutting it in two.
    ElementList m_held;
    std::vector<HeldFate> m_heldFates;
    std::size_t m_furnitureAt = 0;   // RunningFurniture::kindOf's place
    std::u16string_view m_previous;  // the open element's last line
    std::size_t m_previousWidth = 0;
    bool m_previousEndsSentence = false;
    bool m_endsAfterPrevious = false;
    bool m_emptyLines = false;
    bool m_afterFurniture = false;
    // With page facts: the role of the open element's lines, and of the last line set
    // aside (in m_held, or closed last), which the next line of that role may continue.
    std::optional<platform::PageRole> m_openRole;
    std::optional<platform::PageRole> m_asideRole;
    bool m_asideHeld = false;
    // The line before was one a rule took (its element closed last).
    bool m_afterTaken = false;
};

}  // namespace zunvelo::engine
