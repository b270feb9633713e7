// The classifier with a reflow option on: the joiner learns the whole text before it joins
// a line. Reading the lines (measuring and searching them) and joining them are shared
// among threads for a large text; the learning in between runs through the lines in order,
// and is little work.
#include "engine/classify/classifier.h"

#include "engine/classify/fate_notes.h"
#include "engine/classify/line_taking.h"
#include "engine/classify/list_growth.h"
#include "engine/classify/text_lines.h"
#include "platform/ordered_work.h"

#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zunvelo::engine {
namespace {

// One chunk of text read ahead of learning and joining: what the joiner learns of each
// line, each line's length, the kind that takes each line in order, and where the
// chunk's searching gave up, if it did.
struct ReadChunk {
    std::vector<LineJoiner::LineFacts> facts;  // every line of the chunk
    std::vector<std::uint32_t> lengths;        // every line's, at most the type's largest
    std::vector<std::uint8_t> kinds;           // up to the line whose search gave up
    std::optional<SearchError> error;
    ParagraphBreaks widths;  // with paragraphs kept
};

// What reading needs besides the chunk's place in the text.
struct Reading {
    std::u16string_view text;
    const UseStates& uses;
    const LineJoiner& joiner;
    const StopCheck* check;
};

ReadChunk readChunk(const Reading& reading, const RuleSet& rules, std::size_t from, std::size_t to,
                    bool reportsProgress) {
    const std::u16string_view text = reading.text;
    U16Searcher searcher;
    ReadChunk chunk;
    std::size_t lines = 0;
    std::size_t pos = from;
    while (pos < to) {
        if (isLineBreak(text[pos])) {
            ++pos;
            continue;
        }
        if (reading.check != nullptr && ++lines % kStopCheckStride == 0) {
            if (reportsProgress)
                reading.check->check(static_cast<double>(pos - from) /
                                     static_cast<double>(to - from));
            else
                reading.check->throwIfStopped();
        }
        const LineMeasure measure = measureLine(text, pos);
        const std::u16string_view line = text.substr(pos, measure.end - pos);
        const LineJoiner::LineFacts facts = reading.joiner.factsOf(line, measure);
        chunk.facts.push_back(facts);
        chunk.lengths.push_back(keptLength(line.size()));
        if (reading.joiner.keepsParagraphs()) chunk.widths.learnLine(line, facts.width);
        // After a search gave up, the rest is only measured: the whole text is learned.
        if (!chunk.error) {
            std::size_t searching = 0;
            try {
                chunk.kinds.push_back(kindTakingLine(rules, reading.uses, searcher, line,
                                                     {measure.hasPairs, measure.hasLineSeparators},
                                                     searching));
            } catch (const std::runtime_error& error) {
                chunk.error = lineSearchError(searching, text, pos, error);
            }
        }
        pos = measure.end;
    }
    return chunk;
}

// The lines a pass joins: from `firstLine` up to `endLine`, starting after `begin`, where
// the line before the first ends (or the text begins).
struct PassLines {
    std::size_t firstLine = 0;
    std::size_t endLine = 0;
    std::size_t begin = 0;
};

// What every pass shares: the text, the settled joiner, and each line's kind and length.
struct Joining {
    std::u16string_view text;
    const LineJoiner& joiner;
    std::span<const std::uint8_t> kinds;
    std::span<const std::uint32_t> lengths;
    const StopCheck* check;
};

// Joins the lines of one pass into a list of its own, whose last record is the open one.
// `notes` learn each line's fate when the pass is the only one.
ElementList joinPass(const Joining& joining, const PassLines& lines, bool finishes,
                     bool reportsProgress, FateNotes& notes) {
    const std::u16string_view text = joining.text;
    const StopCheck* check = joining.check;
    ElementList list;
    list.emplace_back();
    JoinPass pass(joining.joiner, lines.firstLine);
    std::size_t previousEnd = lines.begin;
    for (std::size_t index = lines.firstLine; index < lines.endLine; ++index) {
        std::size_t pos = previousEnd;
        while (isLineBreak(text[pos])) ++pos;
        const std::size_t end = lineEnd(text, pos, joining.lengths[index]);
        if (check != nullptr && (index + 1) % kStopCheckStride == 0) {
            if (reportsProgress)
                check->check(static_cast<double>(index - lines.firstLine) /
                             static_cast<double>(lines.endLine - lines.firstLine));
            else
                check->throwIfStopped();
        }
        const std::u16string_view line = text.substr(pos, end - pos);
        const std::uint8_t kind = joining.kinds[index];
        if (kind == kNoKind) {
            // Two line breaks or more since the last line: empty lines stood between.
            pass.untakenLine(list, line, index,
                             lineBreaksIn(text.substr(previousEnd, pos - previousEnd), 2) >= 2,
                             notes.at(pos));
        } else {
            const ElementKind taking = kElementKinds[kind].kind;
            const bool closesElement = taking == ElementKind::Paragraph;
            pass.beforeTakenLine(list, closesElement);
            notes.note(pos, taking, addTakenLine(list, line, taking, text.size() - pos));
            pass.afterTakenLine(list);
        }
        previousEnd = end;
    }
    if (finishes) pass.finish(list);
    return list;
}

// Every chunk's lines learned in order, and the joined lines cut into up to `parts`
// passes, each beginning after a line that a rule took: no pass then needs to know what
// the one before it saw. Gives the passes and the last line joined (or the failed one).
std::vector<PassLines> learnInOrder(std::u16string_view text, LineJoiner& joiner,
                                    std::span<const ReadChunk> read,
                                    std::span<const std::uint8_t> kinds,
                                    std::span<const std::uint32_t> lengths, unsigned parts,
                                    const StopCheck* check, std::u16string_view& lastLine) {
    std::vector<PassLines> passes(1);
    const std::size_t joinedLines = kinds.size();
    std::size_t lineIndex = 0;
    std::size_t pos = 0;
    for (const ReadChunk& chunk : read) {
        for (const LineJoiner::LineFacts& facts : chunk.facts) {
            while (isLineBreak(text[pos])) ++pos;
            const std::size_t end = lineEnd(text, pos, lengths[lineIndex]);
            if (check != nullptr && (lineIndex + 1) % kStopCheckStride == 0)
                check->check(static_cast<double>(pos) / static_cast<double>(text.size()));
            const std::u16string_view line = text.substr(pos, end - pos);
            joiner.learnLine(line, pos, facts);
            if (lineIndex <= joinedLines) lastLine = line;  // the last joined, or the failed
            const bool cutsAfter = passes.size() < parts && lineIndex + 1 < joinedLines &&
                                   lineIndex + 1 >= joinedLines / parts * passes.size() &&
                                   kinds[lineIndex] != kNoKind;
            if (cutsAfter) {
                passes.back().endLine = lineIndex + 1;
                passes.push_back({lineIndex + 1, 0, end});
            }
            ++lineIndex;
            pos = end;
        }
    }
    passes.back().endLine = joinedLines;
    return passes;
}

// Every line of the text counted for the hyphens at line ends, one counter per chunk; the
// counts are added up once every chunk is counted, as the joiner is read meanwhile.
void countWords(std::u16string_view text, LineJoiner& joiner, unsigned parts) {
    const std::vector<std::size_t> bounds = chunkBounds(text, parts);
    const LatinJoin blank = joiner.wordCounter();
    std::vector<LatinJoin> counters;
    counters.reserve(parts);
    platform::makeChunksInOrder(
        parts, parts,
        [&](std::size_t part) {
            LatinJoin counter = blank;
            forEachLine(text, bounds[part], bounds[part + 1],
                        [&](std::size_t begin, std::size_t end) {
                            counter.learnLine(text.substr(begin, end - begin));
                            return true;
                        });
            return counter;
        },
        [&](std::size_t, LatinJoin counter) { counters.push_back(std::move(counter)); });
    for (const LatinJoin& counter : counters) joiner.addWordCounts(counter);
}

// The records of every pass, in order. A pass that another follows ended after a rule's
// line: its open record is empty.
ElementList joinedPasses(std::vector<ElementList>& lists) {
    ElementList elements;
    if (lists.size() > 1) {
        std::size_t records = 0;
        for (const ElementList& list : lists) records += list.size();
        elements.reserve(records);
    }
    for (std::size_t part = 0; part < lists.size(); ++part) {
        if (part + 1 < lists.size()) lists[part].pop_back();
        moveAppend(elements, lists[part]);
    }
    return elements;
}

}  // namespace

Classification Classifier::classifyThroughJoiner(std::u16string_view subject) {
    // With fates noted, one pass joins every line (see chunkCount).
    const unsigned parts = chunkCount(subject);
    std::optional<StopCheck> readingCheck;
    std::optional<StopCheck> learningCheck;
    std::optional<StopCheck> passCheck;
    if (m_check != nullptr) {
        readingCheck = m_check->step(0, 0.6);
        learningCheck = m_check->step(0.6, 0.7);
        passCheck = m_check->step(0.7, 1);
    }
    LineJoiner joiner(m_reflow, m_dictionary, m_pageStarts);
    // The page's blocks and kinds come with the reflow options; taking out the spaces
    // between Japanese characters alone leaves the plain join.
    joiner.setPageFacts(m_pageFacts);
    const Reading reading{subject, m_uses, joiner, readingCheck ? &*readingCheck : nullptr};
    const std::vector<std::size_t> bounds = chunkBounds(subject, parts);
    std::vector<ReadChunk> read;
    read.reserve(parts);
    platform::makeChunksInOrder(
        parts, parts,
        [&](std::size_t i) {
            // The calling thread reads the first chunk with the rules as they are; a thread
            // of its own searches with its own compiled copies (see classifyText).
            if (i == 0) return readChunk(reading, m_rules, bounds[0], bounds[1], true);
            const RuleSet rules = m_rules.copyForAnotherThread();
            return readChunk(reading, rules, bounds[i], bounds[i + 1], false);
        },
        [&](std::size_t, ReadChunk chunk) { read.push_back(std::move(chunk)); });

    // The kind that takes each line in order, up to the one whose search gave up, and the
    // length of every line, so that no pass need look for their ends again.
    std::vector<std::uint8_t> kinds;
    std::vector<std::uint32_t> lengths;
    std::optional<SearchError> error;
    for (ReadChunk& chunk : read) {
        if (joiner.keepsParagraphs()) joiner.learnWidths(chunk.widths);
        moveAppend(lengths, chunk.lengths);
        if (error) {
            std::vector<std::uint8_t>().swap(chunk.kinds);
            continue;
        }
        moveAppend(kinds, chunk.kinds);
        if (chunk.error) error = std::move(chunk.error);
    }

    std::u16string_view lastLine;
    const std::vector<PassLines> passes =
        learnInOrder(subject, joiner, read, kinds, lengths, parts,
                     learningCheck ? &*learningCheck : nullptr, lastLine);
    std::vector<ReadChunk>().swap(read);  // the joiner holds what it needs of them
    if (joiner.countsWords()) countWords(subject, joiner, parts);
    joiner.settle();

    const Joining joining{subject, joiner, kinds, lengths, passCheck ? &*passCheck : nullptr};
    std::vector<ElementList> lists;
    lists.reserve(passes.size());
    platform::makeChunksInOrder(
        passes.size(), static_cast<unsigned>(passes.size()),
        [&](std::size_t part) {
            const bool finishes = part + 1 == passes.size() && !error;
            // Only a single pass notes fates.
            FateNotes notes(passes.size() == 1 ? m_fates : nullptr);
            return joinPass(joining, passes[part], finishes, part == 0, notes);
        },
        [&](std::size_t, ElementList list) { lists.push_back(std::move(list)); });
    Classification result;
    result.elements = joinedPasses(lists);
    if (!error) releaseSpareRoom(result.elements.back().text);
    if (!lastLine.empty()) m_currentLine.assign(lastLine);
    result.error = std::move(error);
    return result;
}

}  // namespace zunvelo::engine
