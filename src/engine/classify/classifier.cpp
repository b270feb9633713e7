#include "engine/classify/classifier.h"

#include "engine/utf8.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace zunvelo {

namespace {

bool isLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// The line number (from 1) at `offset`, a CR LF pair counting as one break; only needed
// for the message of a failed search.
std::size_t lineNumberAt(std::u16string_view text, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == u'\n' ||
            (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))) {
            ++line;
        }
    }
    return line;
}

SearchError lineSearchError(ElementKind kind, std::u16string_view text, std::size_t offset,
                            const std::exception& error) {
    return searchErrorFor(kind, "line " + std::to_string(lineNumberAt(text, offset)), error);
}

// Joined lines grow a text by doubling; a closed record gives the spare room back, which
// would otherwise add up to half the size of the text. A little is left alone: copying a
// long element to save a few percent would briefly need twice its size.
void releaseSpareRoom(std::u16string& text) {
    if (text.capacity() - text.size() > text.size() / 8) text.shrink_to_fit();
}

// Appends a joined line to a record's text. Grow by doubling, but never beyond what the
// rest of the text (`unitsLeft` code units) can add: a text that is one long element then
// gets a buffer of its exact size instead of one up to twice as large.
void appendGrowing(std::u16string& text, std::u16string_view line, std::size_t unitsLeft) {
    const std::size_t needed = text.size() + line.size();
    if (needed <= text.capacity()) {
        text += line;
        return;
    }
    std::size_t capacity = std::max(needed, 2 * text.capacity());
    // Once everything the element can still take fits in twice the doubled size, take it
    // all now: the last copy of a long element then happens while it is at most half its
    // final size, and there is none at its end.
    const std::size_t most = text.size() + unitsLeft;
    if (most <= 2 * capacity) capacity = most;
    // A fresh string takes the capacity as asked; reserve() on this one would round it up
    // to twice the old capacity again.
    std::u16string grown;
    grown.reserve(capacity);
    grown.append(text).append(line);
    text.swap(grown);
}

// Moves every item of `from` to the end of `to` and frees `from`. An empty `to` without
// room for them takes `from`'s buffer whole, so that a single stretch is never copied.
template <class Item>
void moveAppend(std::vector<Item>& to, std::vector<Item>& from) {
    if (to.empty() && to.capacity() < from.size())
        to.swap(from);
    else
        to.insert(to.end(), std::make_move_iterator(from.begin()),
                  std::make_move_iterator(from.end()));
    std::vector<Item>().swap(from);
}

// Whether the rule may take the line, as far as its pattern's text tells: the line holds
// every character a match needs, and no line holds a line break.
bool mayTakeLine(const PatternFacts& facts, std::u16string_view line) {
    for (const char16_t c : facts.required) {
        if (isLineBreak(c) || line.find(c) == std::u16string_view::npos) return false;
    }
    return true;
}

// A line that no rule takes.
constexpr std::uint8_t kNoKind = 0xFF;

// The first kind, in test order, whose rule takes the line; kNoKind when none does.
// `searching` tells which kind a failed search (a std::runtime_error, SearchTooComplex
// among them) was for. Each search has its own allowance of steps, so which line fails
// does not depend on how the lines are shared out among threads.
std::uint8_t firstTakingKind(const RuleSet& rules, const UseStates& uses, U16Searcher& searcher,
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

std::uint8_t firstTakingKind(const RuleSet& rules, const UseStates& uses, U16Searcher& searcher,
                             std::u16string_view line, std::size_t& searching) {
    return firstTakingKind(rules, uses, searcher, line, subjectShape(line), searching);
}

// Calls visit(begin, end) for each line of the text in order: the maximal non-empty
// runs of characters other than CR and LF. An empty line leaves no trace.
template <class Visit>
void forEachLine(std::u16string_view text, std::size_t from, std::size_t to, Visit visit) {
    std::size_t pos = from;
    while (pos < to) {
        if (isLineBreak(text[pos])) {
            ++pos;
            continue;
        }
        std::size_t end = pos + 1;
        while (end < to && !isLineBreak(text[end])) ++end;
        if (!visit(pos, end)) return;
        pos = end;
    }
}

// A line's length as kept between reading the lines and walking them again; a longer line
// is found again by its line break.
constexpr std::uint32_t kLongLine = std::numeric_limits<std::uint32_t>::max();

std::uint32_t keptLength(std::size_t length) {
    return length < kLongLine ? static_cast<std::uint32_t>(length) : kLongLine;
}

// Builds the list from each line and the kind that took it. The last record is the open
// one: lines no rule took join it; it is always untagged.
class ListBuilder {
public:
    ListBuilder() { m_list.emplace_back(); }

    // `unitsLeft`: code units from the line's start to the end of the text being built.
    void addLine(std::u16string_view line, std::uint8_t kind, std::size_t unitsLeft) {
        if (kind == kNoKind) {
            appendToOpenRecord(line, unitsLeft);
            return;
        }
        const ElementKindInfo& info = kElementKinds[kind];
        if (info.kind == ElementKind::Paragraph) {
            // A paragraph's end closes the running text with it.
            m_list.back().tag = kindInfo(ElementKind::Paragraph).tag;
            appendToOpenRecord(line, unitsLeft);
        } else {
            if (!m_list.back().text.empty()) closeRecord();
            ElementRecord& target = m_list.back();
            target.tag = info.tag;
            target.text = line;
        }
        closeRecord();
    }

    ElementList& list() { return m_list; }

private:
    // Ends the last record and opens a new empty one after it.
    void closeRecord() {
        releaseSpareRoom(m_list.back().text);
        m_list.emplace_back();
    }

    void appendToOpenRecord(std::u16string_view line, std::size_t unitsLeft) {
        appendGrowing(m_list.back().text, line, unitsLeft);
    }

    ElementList m_list;
};

// Appends a later stretch's list to the list before it. The earlier list's open record
// runs on into the later one's first record, as it would have in one walk: it joins that
// record's front unless the record is one a rule took whole, before which it is closed
// (or dropped when empty).
void appendStretch(ElementList& list, ElementList& later) {
    if (list.empty()) {
        moveAppend(list, later);
        return;
    }
    ElementRecord& open = list.back();
    ElementRecord& first = later.front();
    if (first.tag.empty() || first.tag == kindInfo(ElementKind::Paragraph).tag) {
        if (!open.text.empty()) {
            std::u16string joined;
            joined.reserve(open.text.size() + first.text.size());
            joined.append(open.text).append(first.text);
            first.text.swap(joined);
        }
        list.pop_back();
    } else if (open.text.empty()) {
        list.pop_back();
    } else {
        releaseSpareRoom(open.text);
    }
    moveAppend(list, later);
}

// Where the text is cut into `workers` stretches: stretches that begin at a line break
// hold whole lines. The last bound is the text's end.
std::vector<std::size_t> stretchBounds(std::u16string_view subject, unsigned workers) {
    std::vector<std::size_t> bounds{0};
    for (unsigned i = 1; i < workers; ++i) {
        std::size_t cut = std::max(bounds.back(), subject.size() / workers * i);
        while (cut < subject.size() && !isLineBreak(subject[cut])) ++cut;
        bounds.push_back(cut);
    }
    bounds.push_back(subject.size());
    return bounds;
}

// Runs work(part) for every part, the first on the calling thread and each other on a
// thread of its own; then throws what the first failing part threw.
template <class Work>
void runParts(unsigned parts, Work work) {
    std::vector<std::exception_ptr> failures(parts);
    const auto guarded = [&](std::size_t part) {
        try {
            work(part);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        for (std::size_t part = 1; part < parts; ++part) threads.emplace_back(guarded, part);
        guarded(0);
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

}  // namespace

std::vector<Classifier::Stretch> Classifier::classifyInParallel(std::u16string_view subject,
                                                                const StopCheck* check) const {
    const std::vector<std::size_t> bounds = stretchBounds(subject, m_workers);

    std::vector<Stretch> stretches(m_workers);
    runParts(m_workers, [&](std::size_t part) {
        // Each thread searches with its own compiled copies: shared ones would keep
        // the threads waiting on the reference counts every search touches.
        const RuleSet rules = m_rules.copyForAnotherThread();
        U16Searcher searcher;
        ListBuilder builder;
        Stretch& stretch = stretches[part];
        const std::size_t stretchEnd = bounds[part + 1];
        // Only the calling thread (part 0) tells how far it has got; all stop alike.
        const std::size_t partSize = stretchEnd - bounds[part];
        std::size_t lines = 0;
        forEachLine(subject, bounds[part], stretchEnd, [&](std::size_t pos, std::size_t end) {
            if (check != nullptr && ++lines % kStopCheckStride == 0) {
                if (part == 0)
                    check->check(static_cast<double>(pos) / static_cast<double>(partSize));
                else
                    check->throwIfStopped();
            }
            const std::u16string_view line = subject.substr(pos, end - pos);
            stretch.lastLine = line;
            std::size_t searching = 0;
            try {
                const std::uint8_t kind = firstTakingKind(rules, m_uses, searcher, line, searching);
                builder.addLine(line, kind, stretchEnd - pos);
                return true;
            } catch (const std::runtime_error& error) {
                stretch.error = lineSearchError(kElementKinds[searching].kind, subject, pos, error);
                return false;
            }
        });
        stretch.elements = std::move(builder.list());
    });
    return stretches;
}

Classification Classifier::classifyText(std::u16string_view text) {
    // A NUL is a character like any other: the whole text is classified.
    const std::u16string_view subject = text;
    if (m_reflow.keepParagraphs || m_reflow.latinWords || m_reflow.joinsJapaneseSpaces())
        return classifyThroughJoiner(subject);
    Classification result;

    if (m_workers > 1 && subject.size() >= m_parallelUnits) {
        // Each thread searches the lines of its stretch and builds their list; the lists
        // are then joined in order, up to the first stretch whose searching gave up.
        std::vector<Stretch> stretches = classifyInParallel(subject, m_check);
        // One move of the records into a list of their final size: growing it stretch by
        // stretch would hold three lists of records at once.
        std::size_t records = 0;
        for (const Stretch& stretch : stretches) records += stretch.elements.size();
        result.elements.reserve(records);
        std::u16string_view lastLine;
        for (Stretch& stretch : stretches) {
            if (!stretch.lastLine.empty()) lastLine = stretch.lastLine;
            appendStretch(result.elements, stretch.elements);
            if (stretch.error) {
                result.error = std::move(stretch.error);
                break;
            }
        }
        if (!lastLine.empty()) m_currentLine.assign(lastLine);
    } else {
        ListBuilder builder;
        std::u16string_view lastLine;
        std::size_t lines = 0;
        forEachLine(subject, 0, subject.size(), [&](std::size_t pos, std::size_t end) {
            if (m_check != nullptr && ++lines % kStopCheckStride == 0)
                m_check->check(static_cast<double>(pos) / static_cast<double>(subject.size()));
            const std::u16string_view line = subject.substr(pos, end - pos);
            lastLine = line;
            std::size_t searching = 0;
            try {
                const std::uint8_t kind =
                    firstTakingKind(m_rules, m_uses, m_searcher, line, searching);
                builder.addLine(line, kind, subject.size() - pos);
                return true;
            } catch (const std::runtime_error& failure) {
                result.error =
                    lineSearchError(kElementKinds[searching].kind, subject, pos, failure);
                return false;
            }
        });
        result.elements = std::move(builder.list());
        if (!lastLine.empty()) m_currentLine.assign(lastLine);
    }
    if (!result.error) releaseSpareRoom(result.elements.back().text);
    return result;
}

std::vector<Classifier::ReadStretch> Classifier::readLines(std::u16string_view subject,
                                                           unsigned parts, const LineJoiner& joiner,
                                                           const StopCheck* check) const {
    const std::vector<std::size_t> bounds = stretchBounds(subject, parts);
    std::vector<ReadStretch> stretches(parts);
    runParts(parts, [&](std::size_t part) {
        // A thread of its own searches with its own compiled copies (see above).
        std::optional<RuleSet> ownRules;
        if (part > 0) ownRules = m_rules.copyForAnotherThread();
        const RuleSet& rules = ownRules ? *ownRules : m_rules;
        U16Searcher searcher;
        ReadStretch& stretch = stretches[part];
        const std::size_t partEnd = bounds[part + 1];
        const std::size_t partSize = partEnd - bounds[part];
        std::size_t lines = 0;
        std::size_t pos = bounds[part];
        while (pos < partEnd) {
            if (isLineBreak(subject[pos])) {
                ++pos;
                continue;
            }
            if (check != nullptr && ++lines % kStopCheckStride == 0) {
                // Only the calling thread (part 0) tells how far it has got.
                if (part == 0)
                    check->check(static_cast<double>(pos) / static_cast<double>(partSize));
                else
                    check->throwIfStopped();
            }
            const LineMeasure measure = measureLine(subject, pos);
            const std::u16string_view line = subject.substr(pos, measure.end - pos);
            const LineJoiner::LineFacts facts = joiner.factsOf(line, measure);
            stretch.facts.push_back(facts);
            stretch.lengths.push_back(keptLength(line.size()));
            if (joiner.keepsParagraphs()) stretch.widths.learnLine(line, facts.width);
            // After a search gave up, the rest is only measured: the whole text is learned.
            if (!stretch.error) {
                std::size_t searching = 0;
                try {
                    stretch.kinds.push_back(
                        firstTakingKind(rules, m_uses, searcher, line,
                                        {measure.hasPairs, measure.hasLineSeparators}, searching));
                } catch (const std::runtime_error& error) {
                    stretch.error =
                        lineSearchError(kElementKinds[searching].kind, subject, pos, error);
                }
            }
            pos = measure.end;
        }
    });
    return stretches;
}

namespace {

// Where the line that starts at `pos` ends, from the length kept for it.
std::size_t lineEnd(std::u16string_view subject, std::size_t pos, std::uint32_t length) {
    std::size_t end = pos + length;
    if (length == kLongLine)
        while (end < subject.size() && !isLineBreak(subject[end])) ++end;
    return end;
}

// Ends the last record and opens a new empty one after it.
void closeRecord(ElementList& list) {
    releaseSpareRoom(list.back().text);
    list.emplace_back();
}

// What a rule that took the line does to the list; `unitsLeft` as for appendGrowing().
void takeLine(ElementList& list, std::u16string_view line, std::u16string_view tagCode,
              bool closesElement, std::size_t unitsLeft) {
    if (closesElement) {
        list.back().tag = kindInfo(ElementKind::Paragraph).tag;
        appendGrowing(list.back().text, line, unitsLeft);
    } else {
        if (list.back().tag.empty() && !list.back().text.empty()) closeRecord(list);
        ElementRecord& target = list.back();
        target.tag = tagCode;
        target.text = line;
    }
    closeRecord(list);
}

// The lines a walk joins: from `firstLine` up to `endLine`, starting after `begin`, where
// the line before the first ends (or the text begins).
struct WalkStretch {
    std::size_t firstLine = 0;
    std::size_t endLine = 0;
    std::size_t begin = 0;
};

// Joins one stretch of lines into a list of its own, whose last record is the open one.
ElementList walkStretch(std::u16string_view subject, const LineJoiner& joiner,
                        std::span<const std::uint8_t> kinds, std::span<const std::uint32_t> lengths,
                        const WalkStretch& stretch, bool finishes, const StopCheck* check,
                        bool reportsProgress) {
    ElementList list;
    list.emplace_back();
    JoinWalk walk(joiner, stretch.firstLine);
    std::size_t previousEnd = stretch.begin;
    for (std::size_t index = stretch.firstLine; index < stretch.endLine; ++index) {
        std::size_t pos = previousEnd;
        while (isLineBreak(subject[pos])) ++pos;
        const std::size_t end = lineEnd(subject, pos, lengths[index]);
        if (check != nullptr && (index + 1) % kStopCheckStride == 0) {
            if (reportsProgress)
                check->check(static_cast<double>(index - stretch.firstLine) /
                             static_cast<double>(stretch.endLine - stretch.firstLine));
            else
                check->throwIfStopped();
        }
        const std::u16string_view line = subject.substr(pos, end - pos);
        if (kinds[index] == kNoKind) {
            // Two line breaks or more since the last line: empty lines stood between.
            std::size_t breaks = 0;
            for (std::size_t i = previousEnd; i < pos && breaks < 2; ++i) {
                if (subject[i] == u'\n' ||
                    (subject[i] == u'\r' && (i + 1 >= pos || subject[i + 1] != u'\n')))
                    ++breaks;
            }
            walk.untakenLine(list, line, index, breaks >= 2);
        } else {
            const ElementKindInfo& info = kElementKinds[kinds[index]];
            const bool closesElement = info.kind == ElementKind::Paragraph;
            walk.beforeTakenLine(list, closesElement);
            takeLine(list, line, info.tag, closesElement, subject.size() - pos);
            walk.afterTakenLine(list);
        }
        previousEnd = end;
    }
    if (finishes) walk.finish(list);
    return list;
}

}  // namespace

// The joiner learns the whole text before it joins a line. Reading the lines (measuring
// and searching them) and joining them are shared among threads for a large text; the
// learning in between runs through the lines in order, and is little work.
Classification Classifier::classifyThroughJoiner(std::u16string_view subject) {
    const unsigned parts = m_workers > 1 && subject.size() >= m_parallelUnits ? m_workers : 1;
    std::optional<StopCheck> readingCheck;
    std::optional<StopCheck> learningCheck;
    std::optional<StopCheck> walkCheck;
    if (m_check != nullptr) {
        readingCheck = m_check->step(0, 0.6);
        learningCheck = m_check->step(0.6, 0.7);
        walkCheck = m_check->step(0.7, 1);
    }
    LineJoiner joiner(m_reflow, m_dictionary, m_pageStarts);
    // The page's blocks and kinds come with the reflow options; taking out the spaces
    // between Japanese characters alone leaves the plain join.
    if (m_reflow.keepParagraphs || m_reflow.latinWords) joiner.setPageFacts(m_pageFacts);
    std::vector<ReadStretch> read =
        readLines(subject, parts, joiner, readingCheck ? &*readingCheck : nullptr);

    // The taking kind of each line in order, up to the one whose search gave up, and the
    // length of every line, so that no walk need look for their ends again.
    std::vector<std::uint8_t> kinds;
    std::vector<std::uint32_t> lengths;
    std::optional<SearchError> error;
    for (ReadStretch& stretch : read) {
        if (joiner.keepsParagraphs()) joiner.learnWidths(stretch.widths);
        moveAppend(lengths, stretch.lengths);
        if (error) {
            std::vector<std::uint8_t>().swap(stretch.kinds);
            continue;
        }
        moveAppend(kinds, stretch.kinds);
        if (stretch.error) error = std::move(stretch.error);
    }

    // Every line learned in order. The lines joined are cut into one stretch for each
    // part, each beginning after a line that a rule took: no walk then needs to know
    // what the one before it saw.
    std::vector<WalkStretch> walks(1);
    const std::size_t joinedLines = kinds.size();
    std::size_t lineIndex = 0;
    std::size_t pos = 0;
    std::u16string_view lastLine;
    for (const ReadStretch& stretch : read) {
        for (const LineJoiner::LineFacts& facts : stretch.facts) {
            while (isLineBreak(subject[pos])) ++pos;
            const std::size_t end = lineEnd(subject, pos, lengths[lineIndex]);
            if (learningCheck && (lineIndex + 1) % kStopCheckStride == 0)
                learningCheck->check(static_cast<double>(pos) /
                                     static_cast<double>(subject.size()));
            const std::u16string_view line = subject.substr(pos, end - pos);
            joiner.learnLine(line, pos, facts);
            if (lineIndex <= joinedLines) lastLine = line;  // the last joined, or the failed
            const bool cutsAfter = walks.size() < parts && lineIndex + 1 < joinedLines &&
                                   lineIndex + 1 >= joinedLines / parts * walks.size() &&
                                   kinds[lineIndex] != kNoKind;
            if (cutsAfter) {
                walks.back().endLine = lineIndex + 1;
                walks.push_back({lineIndex + 1, 0, end});
            }
            ++lineIndex;
            pos = end;
        }
    }
    walks.back().endLine = joinedLines;
    std::vector<ReadStretch>().swap(read);  // the joiner holds what it needs of them
    if (joiner.countsWords()) {
        const std::vector<std::size_t> bounds = stretchBounds(subject, parts);
        std::vector<LatinJoin> counters(parts, joiner.wordCounter());
        runParts(parts, [&](std::size_t part) {
            forEachLine(subject, bounds[part], bounds[part + 1],
                        [&](std::size_t begin, std::size_t end) {
                            counters[part].learnLine(subject.substr(begin, end - begin));
                            return true;
                        });
        });
        for (const LatinJoin& counter : counters) joiner.addWordCounts(counter);
    }
    joiner.settle();

    std::vector<ElementList> lists(walks.size());
    const StopCheck* check = walkCheck ? &*walkCheck : nullptr;
    runParts(static_cast<unsigned>(walks.size()), [&](std::size_t part) {
        const bool finishes = part + 1 == walks.size() && !error;
        lists[part] =
            walkStretch(subject, joiner, kinds, lengths, walks[part], finishes, check, part == 0);
    });
    Classification result;
    if (lists.size() > 1) {
        std::size_t records = 0;
        for (const ElementList& list : lists) records += list.size();
        result.elements.reserve(records);
    }
    for (std::size_t part = 0; part < lists.size(); ++part) {
        // A walk that another follows ended after a rule's line: its open record is empty.
        if (part + 1 < lists.size()) lists[part].pop_back();
        moveAppend(result.elements, lists[part]);
    }
    if (!error) releaseSpareRoom(result.elements.back().text);
    if (!lastLine.empty()) m_currentLine.assign(lastLine);
    result.error = std::move(error);
    return result;
}

}  // namespace zunvelo
