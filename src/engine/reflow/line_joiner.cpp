#include "engine/reflow/line_joiner.h"

#include "engine/output/display_width.h"

#include <algorithm>
#include <string>

namespace zunvelo::engine {

namespace {

bool isBlank(std::u16string_view line) {
    for (const char16_t c : line) {
        if (c != u' ' && c != u'\t' && c != u'\f' && c != u'\v' && c != u'\u3000') return false;
    }
    return true;
}

std::u16string_view trimmedView(std::u16string_view line) {
    while (!line.empty() && (line.front() == u' ' || line.front() == u'\t' ||
                             line.front() == u'\f' || line.front() == u'\u3000'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == u' ' || line.back() == u'\t' || line.back() == u'\f' ||
                             line.back() == u'\u3000'))
        line.remove_suffix(1);
    return line;
}

// A line that joined the open element `element` at `offset` of its text (joining as
// words may have taken a space or a hyphen off the text before).
void noteJoined(LineFate& fate, std::size_t element, std::size_t offset) {
    if (fate.by != FateCause::Paragraph) fate.by = FateCause::Join;
    fate.element = element;
    fate.elementOffset = offset;
}

}  // namespace

LineJoiner::LineJoiner(const ReflowOptions& options, const WordCheck* dictionary,
                       std::span<const std::size_t> pageStarts)
    : m_options(options), m_latin(dictionary), m_pageStarts(pageStarts) {}

LineJoiner::LineFacts LineJoiner::factsOf(std::u16string_view line,
                                          const LineMeasure& measure) const {
    return {static_cast<std::uint16_t>(std::min<std::size_t>(measure.width, 0xFFFF)),
            measure.formFeed,
            m_options.joinsJapaneseSpaces() && measure.spaceAmongJapanese &&
                LatinJoin::hasJapaneseSpaces(line)};
}

void LineJoiner::learnWidths(const ParagraphBreaks& chunk) { m_breaks.add(chunk); }

void LineJoiner::learnLine(std::u16string_view line, std::size_t begin, LineFacts facts) {
    const std::size_t lineIndex = m_lines.size();
    m_lines.push_back(facts);
    if (m_options.keepParagraphs) {
        bool newPage = m_pageAfterLine;
        while (m_nextPage < m_pageStarts.size() && m_pageStarts[m_nextPage] <= begin) {
            newPage = true;
            ++m_nextPage;
        }
        if (facts.formFeed) {
            const std::size_t feed = line.find(u'\f');
            if (isBlank(line.substr(0, feed))) newPage = true;
        }
        if (newPage) m_furniture.startPage();
        // "\f" alone or at the end: the page ends with this line.
        m_pageAfterLine = line.back() == u'\f';
        m_furniture.learnLine(lineIndex, line, facts.width);
    }
    if (m_options.latinWords) noteSeams(line);
}

void LineJoiner::settle() {
    if (m_options.keepParagraphs) {
        m_breaks.settle();
        m_furniture.settle();
    }
}

void LineJoiner::noteSeams(std::u16string_view line) {
    // The line that a hyphen ends may meet the next lines that start with a letter: the
    // ones between may be page numbers and headers.
    constexpr std::size_t kLinesAhead = 4;
    if (!m_hyphenEnded.empty()) {
        m_latin.noteSeam(m_hyphenEnded, line);
        if (++m_linesAfterHyphen >= kLinesAhead) m_hyphenEnded = {};
    }
    std::u16string_view end = line;
    while (!end.empty() && (end.back() == u' ' || end.back() == u'\t' || end.back() == u'\f'))
        end.remove_suffix(1);
    if (!end.empty() && (end.back() == u'-' || end.back() == u'\u2010')) {
        m_hyphenEnded = line;
        m_linesAfterHyphen = 0;
    }
}

JoinPass::JoinPass(const LineJoiner& joiner, std::size_t firstLine) : m_joiner(joiner) {
    m_furnitureAt = m_joiner.m_furniture.firstAtOrAfter(firstLine);
}

void JoinPass::closeOpenRecord(ElementList& list) {
    // A long element gives back the spare room of its doubling; copying a paragraph to
    // save a few hundred bytes would cost more than it saves.
    constexpr std::size_t kSpareWorthCopying = 4096;
    std::u16string& text = list.back().text;
    const std::size_t spare = text.capacity() - text.size();
    if (spare > kSpareWorthCopying && spare > text.size() / 8) text.shrink_to_fit();
    list.emplace_back();
}

void JoinPass::flushHeld(ElementList& list) {
    if (m_held.empty()) return;
    if (!list.back().text.empty() || list.back().kind) closeOpenRecord(list);
    list.pop_back();
    const std::size_t first = list.size();
    for (const HeldFate& held : m_heldFates) held.fate->element = first + held.record;
    for (ElementRecord& record : m_held) list.push_back(std::move(record));
    m_held.clear();
    m_heldFates.clear();
    m_asideHeld = false;
    list.emplace_back();
}

void JoinPass::untakenLine(ElementList& list, std::u16string_view line, std::size_t lineIndex,
                           bool afterEmptyLines, LineFate* fate) {
    if (afterEmptyLines && !m_afterFurniture) m_emptyLines = true;
    if (isBlank(line)) {
        // Its fate stays FateCause::Empty.
        // A line of spaces is an empty line; a form feed alone only turns the page.
        if (m_joiner.m_options.keepParagraphs && line.find(u'\f') == std::u16string_view::npos &&
            !m_afterFurniture)
            m_emptyLines = true;
        return;
    }
    // The line as it joins: without the form feeds that mark its page, and with Latin
    // words without the spaces between Japanese characters. Most lines need no copy.
    const LineJoiner::LineFacts facts =
        lineIndex < m_joiner.m_lines.size() ? m_joiner.m_lines[lineIndex] : LineJoiner::LineFacts{};
    std::u16string copy;
    std::u16string_view piece = line;
    if (facts.formFeed || facts.japaneseSpaces) {
        copy.assign(line);
        if (facts.formFeed) std::erase(copy, u'\f');
        if (facts.japaneseSpaces) LatinJoin::removeJapaneseSpaces(copy);
        piece = copy;
    }
    if (const PageLineFacts* page = m_joiner.pageFactsOf(lineIndex)) {
        untakenPageLine(list, piece, *page, fate);
        return;
    }
    m_afterTaken = false;
    ElementRecord& open = list.back();
    if (m_joiner.m_options.keepParagraphs) {
        if (setFurnitureApart(list, piece, lineIndex, fate)) return;
        m_afterFurniture = false;
        const ParagraphReason reason = breakBefore(open, line, facts.width);
        m_emptyLines = false;
        if (reason != ParagraphReason::None) {
            closeOpenRecord(list);
            flushHeld(list);
            if (fate != nullptr) {
                fate->by = FateCause::Paragraph;
                fate->reason = reason;
            }
        }
        const std::size_t width = facts.width;
        const bool endsSentence = ParagraphBreaks::endsSentence(line);
        m_endsAfterPrevious = m_joiner.m_breaks.endsAfter(line, width, endsSentence);
        m_previous = line;
        m_previousWidth = width;
        m_previousEndsSentence = endsSentence;
    }
    ElementRecord& target = list.back();
    target.kind.reset();
    const std::size_t before = target.text.size();
    appendPiece(target.text, piece);
    if (fate != nullptr) noteJoined(*fate, list.size() - 1, std::min(before, target.text.size()));
}

void JoinPass::appendPiece(std::u16string& text, std::u16string_view piece) const {
    if (m_joiner.m_options.latinWords)
        m_joiner.m_latin.append(text, piece);
    else
        text += piece;
}

bool JoinPass::setFurnitureApart(ElementList& list, std::u16string_view piece,
                                 std::size_t lineIndex, LineFate* fate) {
    const std::optional<ElementKind> kind = m_joiner.m_furniture.kindOf(lineIndex, m_furnitureAt);
    if (!kind) return false;
    ElementRecord furniture{*kind, std::u16string(trimmedView(piece))};
    // Empty lines around furniture only set it apart from the page.
    m_emptyLines = false;
    m_afterFurniture = true;
    if (fate != nullptr) {
        fate->kind = *kind;
        fate->by = FateCause::Page;
        fate->element = list.size() - 1;  // a held one learns its place when let out
    }
    ElementRecord& open = list.back();
    if (open.text.empty()) {
        open = std::move(furniture);
        closeOpenRecord(list);
    } else {
        holdBack(std::move(furniture), fate);
    }
    return true;
}

ParagraphReason JoinPass::breakBefore(const ElementRecord& open, std::u16string_view line,
                                      std::size_t width) const {
    if (open.text.empty()) return ParagraphReason::None;
    if (m_endsAfterPrevious) return ParagraphReason::PreviousEnds;
    if (m_emptyLines && m_joiner.m_breaks.endsAtEmptyLines(m_previousWidth, m_previousEndsSentence))
        return ParagraphReason::EmptyLines;
    if (m_joiner.m_breaks.startsAt(line, width, m_previous, m_previousEndsSentence))
        return ParagraphReason::LineStarts;
    return ParagraphReason::None;
}

void JoinPass::holdBack(ElementRecord record, LineFate* fate) {
    m_held.push_back(std::move(record));
    if (fate != nullptr) m_heldFates.push_back({m_held.size() - 1, fate});
}

void JoinPass::beforeTakenLine(ElementList& list, bool closesElement) {
    if (closesElement) return;
    // An element whose kind its page gave (a heading, a title) is closed here: the rule's
    // element goes after it and must not take its place.
    if (list.back().kind && !list.back().text.empty()) closeOpenRecord(list);
    flushHeld(list);
}

void JoinPass::afterTakenLine(ElementList& list) {
    flushHeld(list);
    m_afterTaken = true;
    m_openRole.reset();
    m_asideRole.reset();
    m_previous = {};
    m_previousEndsSentence = false;
    m_endsAfterPrevious = false;
    m_emptyLines = false;
    m_afterFurniture = false;
}

void JoinPass::finish(ElementList& list) { flushHeld(list); }

}  // namespace zunvelo::engine
