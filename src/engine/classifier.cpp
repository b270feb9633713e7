#include "engine/classifier.h"

#include "engine/utf8.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <thread>
#include <utility>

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

// Whether the rule may take the line, as far as its pattern's text tells: the line holds
// every character a match needs, and no line holds a line break.
bool mayTakeLine(const PatternFacts& facts, std::u16string_view line) {
    for (const char16_t c : facts.required) {
        if (isLineBreak(c) || line.find(c) == std::u16string_view::npos) return false;
    }
    return true;
}

constexpr std::uint8_t kNoKind = Classifier::LineVerdicts::kNoKind;

// The first kind, in test order, whose rule takes the line; kNoKind when none does.
// `searching` tells which kind a failed search (a std::runtime_error, SearchTooComplex
// among them) was for. Each search has its own allowance of steps, so which line fails
// does not depend on how the lines are shared out among threads.
std::uint8_t firstTakingKind(const RuleSet& rules, const UseStates& uses, U16Searcher& searcher,
                             std::u16string_view line, std::size_t& searching) {
    const SubjectShape shape = subjectShape(line);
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
        list.insert(list.end(), std::make_move_iterator(later.begin()),
                    std::make_move_iterator(later.end()));
        ElementList().swap(later);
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
    list.insert(list.end(), std::make_move_iterator(later.begin()),
                std::make_move_iterator(later.end()));
    ElementList().swap(later);
}

}  // namespace

std::vector<Classifier::Stretch> Classifier::classifyInParallel(std::u16string_view subject,
                                                                const StopCheck* check) const {
    // Stretches that begin at a line break hold whole lines.
    std::vector<std::size_t> bounds{0};
    for (unsigned i = 1; i < m_workers; ++i) {
        std::size_t cut = std::max(bounds.back(), subject.size() / m_workers * i);
        while (cut < subject.size() && !isLineBreak(subject[cut])) ++cut;
        bounds.push_back(cut);
    }
    bounds.push_back(subject.size());

    std::vector<Stretch> stretches(m_workers);
    std::vector<std::exception_ptr> failures(m_workers);
    const auto classifyStretch = [&](std::size_t part) {
        try {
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
                    const std::uint8_t kind =
                        firstTakingKind(rules, m_uses, searcher, line, searching);
                    builder.addLine(line, kind, stretchEnd - pos);
                    return true;
                } catch (const std::runtime_error& error) {
                    stretch.error =
                        lineSearchError(kElementKinds[searching].kind, subject, pos, error);
                    return false;
                }
            });
            stretch.elements = std::move(builder.list());
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        for (std::size_t part = 1; part < m_workers; ++part)
            threads.emplace_back(classifyStretch, part);
        classifyStretch(0);
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    return stretches;
}

std::vector<Classifier::LineVerdicts> Classifier::judgeLinesInParallel(
    std::u16string_view subject, const StopCheck* check) const {
    // Stretches that begin at a line break hold whole lines.
    std::vector<std::size_t> bounds{0};
    for (unsigned i = 1; i < m_workers; ++i) {
        std::size_t cut = std::max(bounds.back(), subject.size() / m_workers * i);
        while (cut < subject.size() && !isLineBreak(subject[cut])) ++cut;
        bounds.push_back(cut);
    }
    bounds.push_back(subject.size());

    std::vector<LineVerdicts> verdicts(m_workers);
    std::vector<std::exception_ptr> failures(m_workers);
    const auto judge = [&](std::size_t part) {
        try {
            const RuleSet rules = m_rules.copyForAnotherThread();
            U16Searcher searcher;
            LineVerdicts& verdict = verdicts[part];
            // Only the calling thread (part 0) tells how far it has got; all stop alike.
            const std::size_t partSize = bounds[part + 1] - bounds[part];
            std::size_t lines = 0;
            forEachLine(
                subject, bounds[part], bounds[part + 1], [&](std::size_t pos, std::size_t end) {
                    if (check != nullptr && ++lines % kStopCheckStride == 0) {
                        if (part == 0)
                            check->check(static_cast<double>(pos) / static_cast<double>(partSize));
                        else
                            check->throwIfStopped();
                    }
                    const std::u16string_view line = subject.substr(pos, end - pos);
                    std::size_t searching = 0;
                    try {
                        verdict.kinds.push_back(
                            firstTakingKind(rules, m_uses, searcher, line, searching));
                        return true;
                    } catch (const std::runtime_error& error) {
                        verdict.error =
                            lineSearchError(kElementKinds[searching].kind, subject, pos, error);
                        verdict.errorOffset = pos;
                        return false;
                    }
                });
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        for (std::size_t part = 1; part < m_workers; ++part) threads.emplace_back(judge, part);
        judge(0);
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    return verdicts;
}

Classification Classifier::classifyText(std::u16string_view text) {
    // A NUL is a character like any other: the whole text is classified.
    const std::u16string_view subject = text;
    if (m_reflow.keepParagraphs || m_reflow.latinWords) return classifyThroughJoiner(subject);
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

// The joiner looks back at the list it is given and at each line's neighbours, so the
// list is built by one walk here, kept apart from the stretches above for simplicity;
// only the searching is shared among threads.
Classification Classifier::classifyThroughJoiner(std::u16string_view subject) {
    m_list.clear();
    m_list.emplace_back();

    // With several workers every line is searched ahead, on all of them; the walk that
    // builds the list then only reads their verdicts, in order.
    // With verdicts searched ahead, the searching is most of the work and the walk little.
    std::optional<StopCheck> walkCheck;
    if (m_check != nullptr) walkCheck = *m_check;
    std::vector<LineVerdicts> verdicts;
    if (m_workers > 1 && subject.size() >= m_parallelUnits) {
        std::optional<StopCheck> judgingCheck;
        if (m_check != nullptr) {
            judgingCheck = m_check->step(0, 0.8);
            walkCheck = m_check->step(0.8, 1);
        }
        verdicts = judgeLinesInParallel(subject, judgingCheck ? &*judgingCheck : nullptr);
    }
    std::size_t lines = 0;
    std::size_t part = 0;
    std::size_t lineInPart = 0;

    m_joiner = std::make_unique<LineJoiner>(m_reflow, m_dictionary);
    m_joiner->learn(subject, m_pageStarts);
    std::size_t lineIndex = 0;
    std::size_t previousEnd = 0;

    std::optional<SearchError> error;
    forEachLine(subject, 0, subject.size(), [&](std::size_t pos, std::size_t end) {
        if (walkCheck && ++lines % kStopCheckStride == 0)
            walkCheck->check(static_cast<double>(pos) / static_cast<double>(subject.size()));
        m_currentLine.assign(subject.data() + pos, end - pos);
        m_unitsLeft = subject.size() - pos;

        std::uint8_t kind = kNoKind;
        if (!verdicts.empty()) {
            while (lineInPart == verdicts[part].kinds.size() && !verdicts[part].error) {
                ++part;
                lineInPart = 0;
            }
            if (lineInPart == verdicts[part].kinds.size()) {
                error = verdicts[part].error;
                return false;
            }
            kind = verdicts[part].kinds[lineInPart++];
        } else {
            std::size_t searching = 0;
            try {
                kind = firstTakingKind(m_rules, m_uses, m_searcher, m_currentLine, searching);
            } catch (const std::runtime_error& failure) {
                error = lineSearchError(kElementKinds[searching].kind, subject, pos, failure);
                return false;
            }
        }
        joinLine(subject, previousEnd, pos, end, lineIndex, kind);
        ++lineIndex;
        previousEnd = end;
        return true;
    });
    if (!error) m_joiner->finish(m_list);
    m_joiner.reset();
    if (!error) releaseSpareRoom(m_list.back().text);
    return {std::exchange(m_list, {}), std::move(error)};
}

void Classifier::joinLine(std::u16string_view subject, std::size_t previousEnd, std::size_t pos,
                          std::size_t end, std::size_t lineIndex, std::uint8_t kind) {
    if (kind == kNoKind) {
        // Two line breaks or more since the last line: empty lines stood between.
        std::size_t breaks = 0;
        for (std::size_t i = previousEnd; i < pos && breaks < 2; ++i) {
            if (subject[i] == u'\n' ||
                (subject[i] == u'\r' && (i + 1 >= pos || subject[i + 1] != u'\n')))
                ++breaks;
        }
        m_joiner->untakenLine(m_list, subject.substr(pos, end - pos), lineIndex, breaks >= 2);
        return;
    }
    const ElementKindInfo& info = kElementKinds[kind];
    const bool closesElement = info.kind == ElementKind::Paragraph;
    m_joiner->beforeTakenLine(m_list, closesElement);
    takeLine(info.tag, closesElement);
    m_joiner->afterTakenLine(m_list);
}

void Classifier::takeLine(std::u16string_view tagCode, bool closesElement) {
    if (closesElement) {
        m_list.back().tag = kindInfo(ElementKind::Paragraph).tag;
        appendLineToOpenRecord();
    } else {
        if (m_list.back().tag.empty() && !m_list.back().text.empty()) closeRecord();
        ElementRecord& target = m_list.back();
        target.tag = tagCode;
        target.text = m_currentLine;
    }
    closeRecord();
}

void Classifier::appendLineToOpenRecord() {
    appendGrowing(m_list.back().text, m_currentLine, m_unitsLeft);
}

void Classifier::closeRecord() {
    releaseSpareRoom(m_list.back().text);
    m_list.emplace_back();
}

}  // namespace zunvelo
