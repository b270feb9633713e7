#include "engine/classify/sentence_split.h"

#include "engine/classify/list_growth.h"
#include "engine/classify/u16_search.h"
#include "platform/ordered_work.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zunvelo::engine {

namespace {

// The offset one character after `pos`; a surrogate pair is one character.
std::size_t nextCharacter(std::u16string_view text, std::size_t pos) {
    U16_FWD_1(text, pos, text.size());
    return pos;
}

// Finds the sentences of one text. Each search starts a fresh subject, so "^" matches
// where it begins; an empty match cuts nothing and the search resumes one character on.
std::size_t findSentences(std::u16string_view text, const RuleRegex& regex, U16Searcher& searcher,
                          std::deque<MatchSpan>& spans, const StopCheck* check) {
    // `check` covers this text alone.
    const bool hasPairs = hasSurrogatePair(text);
    // One allowance for the whole text: each search begins where the last match ended,
    // and a pattern that reads on to the text's end from there would otherwise take
    // time quadratic in the number of sentences.
    searcher.allowStepsFor(text.size());
    std::size_t count = 0;
    std::size_t searchFrom = 0;
    while (searchFrom <= text.size()) {
        const std::optional<MatchSpan> match =
            searcher.find(regex, text.substr(searchFrom), hasPairs);
        if (!match) break;
        const std::size_t begin = searchFrom + match->begin;
        const std::size_t end = searchFrom + match->end;
        if (begin == end) {
            searchFrom = nextCharacter(text, end);
            continue;
        }
        spans.push_back({begin, end});
        ++count;
        if (check != nullptr && count % kStopCheckStride == 0)
            check->check(static_cast<double>(end) / static_cast<double>(text.size()));
        searchFrom = end;
    }
    return count;
}

bool isEmptyRecord(const ElementRecord& record) { return !record.kind && record.text.empty(); }

// Appends the group of one record to `out`: its matches (the first keeping the record's
// kind, the others without) and the non-empty rest after the last match. A record without
// matches is kept unless it has neither kind nor text.
void appendGroup(ElementRecord& record, std::size_t matchCount, std::deque<MatchSpan>& spans,
                 ElementList& out) {
    if (matchCount == 0) {
        if (!isEmptyRecord(record)) out.push_back(std::move(record));
        return;
    }
    const std::u16string_view text = record.text;
    std::size_t restBegin = 0;
    for (std::size_t i = 0; i < matchCount; ++i) {
        const MatchSpan span = spans.front();
        spans.pop_front();
        out.push_back(
            ElementRecord{i == 0 ? record.kind : std::nullopt,
                          std::u16string(text.substr(span.begin, span.end - span.begin))});
        restBegin = span.end;
    }
    if (restBegin < text.size()) {
        out.push_back(ElementRecord{std::nullopt, std::u16string(text.substr(restBegin))});
    }
    // The pieces are copies: free the original now so that the old and the new list do
    // not both hold the whole text at once.
    std::u16string().swap(record.text);
}

// The record a line's start went into, once the record is cut into its sentences: the
// first of them that ends after the start (a start in text between two matches, which
// the cutting leaves out, goes to the next), or the rest after the last match.
std::optional<std::size_t> sentenceOf(std::size_t offset, std::span<const MatchSpan> spans,
                                      std::size_t firstIndex, bool keepsRest) {
    for (std::size_t j = 0; j < spans.size(); ++j) {
        if (spans[j].end > offset) return firstIndex + j;
    }
    if (keepsRest) return firstIndex + spans.size();
    return std::nullopt;
}

// Moves each fate on from the record it went into to that record's sentence.
class FateMover {
public:
    explicit FateMover(LineFates* fates) : m_fates(fates) {
        if (fates == nullptr) return;
        for (std::size_t i = 0; i < fates->size(); ++i) {
            if ((*fates)[i].element) m_order.push_back(i);
        }
        std::ranges::stable_sort(m_order, {}, [&](std::size_t i) { return *(*fates)[i].element; });
    }

    // Record `index`, whose matches are the first `count` of `spans`, becomes the records
    // from `firstIndex` on: its matches, then its rest; with no match, the record itself
    // unless appendGroup() drops it. Nothing to do when no fates are kept.
    void moveOn(std::size_t index, const ElementRecord& record, const std::deque<MatchSpan>& spans,
                std::size_t count, std::size_t firstIndex) {
        if (m_fates == nullptr) return;
        m_spans.assign(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(count));
        const bool keepsRest =
            count == 0 ? !isEmptyRecord(record) : m_spans.back().end < record.text.size();
        for (; m_next < m_order.size(); ++m_next) {
            LineFate& fate = (*m_fates)[m_order[m_next]];
            if (*fate.element != index) break;
            fate.element = sentenceOf(fate.elementOffset, m_spans, firstIndex, keepsRest);
        }
    }

private:
    LineFates* m_fates;
    std::vector<std::size_t> m_order;  // the fates with an element, by their element
    std::size_t m_next = 0;
    std::vector<MatchSpan> m_spans;  // the record's matches
};

SearchError sentenceSearchError(std::size_t recordIndex, const std::exception& error) {
    return searchErrorFor(ElementKind::Sentence, SearchPlace::Element, recordIndex + 1, error);
}

// What the search of records [from, to) found: their matches in order (each record's
// count in perRecord), the records they make, and the search that gave up, if one did.
struct PartMatches {
    std::deque<MatchSpan> spans;
    std::size_t newRecordCount = 0;
    std::optional<SearchError> error;
};

// `check`, when given, is told about `share` of the whole for these records (0: it is
// only asked whether to stop).
PartMatches findInPart(const ElementList& list, std::size_t from, std::size_t to,
                       const Rule& sentenceRule, const RuleRegex& regex, U16Searcher& searcher,
                       std::vector<std::size_t>& perRecord, const StopCheck* check, double share) {
    PartMatches part;
    const double records = static_cast<double>(to - from);
    std::optional<StopCheck> recordCheck;
    for (std::size_t i = from; i < to; ++i) {
        if (check != nullptr) {
            // Each record has its share; a long one tells how far its searching has got.
            const double begin = share * static_cast<double>(i - from) / records;
            if ((i - from) % kStopCheckStride == 0) check->check(begin);
            recordCheck = check->step(begin, share * static_cast<double>(i - from + 1) / records);
        }
        const std::u16string_view text = list[i].text;
        std::size_t count = 0;
        if (sentenceRule.isSet()) {
            try {
                count = findSentences(text, regex, searcher, part.spans,
                                      recordCheck ? &*recordCheck : nullptr);
            } catch (const std::runtime_error& error) {
                part.error = sentenceSearchError(i, error);
                return part;
            }
        }
        perRecord[i] = count;
        if (count == 0) {
            part.newRecordCount += isEmptyRecord(list[i]) ? 0 : 1;
        } else {
            part.newRecordCount += count + (part.spans.back().end < text.size() ? 1 : 0);
        }
    }
    return part;
}

// Where the list is cut into parts of about the same number of units for `workers`
// threads, several parts each; one part for a short list.
std::vector<std::size_t> partBounds(const ElementList& list, unsigned workers) {
    constexpr std::size_t kParallelUnits = std::size_t{1} << 20;
    constexpr unsigned kPartsPerWorker = 4;
    std::size_t units = 0;
    if (workers > 1) {
        for (const ElementRecord& record : list) units += record.text.size();
    }
    if (workers <= 1 || units < kParallelUnits) return {0, list.size()};
    const std::size_t parts = std::size_t{workers} * kPartsPerWorker;
    std::vector<std::size_t> bounds{0};
    std::size_t sum = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        sum += list[i].text.size();
        if (sum * parts >= units * bounds.size() && bounds.size() < parts) bounds.push_back(i + 1);
    }
    if (bounds.back() != list.size()) bounds.push_back(list.size());
    return bounds;
}

}  // namespace

std::optional<SearchError> splitSentences(ElementList& list, const Rule& sentenceRule,
                                          const StopCheck* check, LineFates* fates,
                                          unsigned workers) {
    const std::vector<std::size_t> bounds = partBounds(list, fates == nullptr ? workers : 1);
    const std::size_t partCount = bounds.size() - 1;
    std::vector<std::size_t> perRecord(list.size(), 0);
    std::vector<std::deque<MatchSpan>> spans(partCount);
    std::size_t newRecordCount = 0;
    std::optional<SearchError> error;
    if (partCount == 1) {
        // Finding the matches is the work; building the new list from them is a copy.
        U16Searcher searcher;
        PartMatches part = findInPart(list, 0, list.size(), sentenceRule, *sentenceRule.regex,
                                      searcher, perRecord, check, 0.9);
        spans[0] = std::move(part.spans);
        newRecordCount = part.newRecordCount;
        error = std::move(part.error);
    } else {
        // A long list is searched in parts on several threads, each with its own compiled
        // copy of the rule; the first part whose search gave up has the error one thread
        // would have met first. Only the calling thread tells how far it has got.
        const std::optional<StopCheck> quiet =
            check != nullptr ? std::optional<StopCheck>(check->quiet()) : std::nullopt;
        platform::makeChunksInOrder(
            partCount, workers,
            [&](std::size_t p) {
                const RuleRegex regex = compilePattern(sentenceRule.text);
                U16Searcher searcher;
                return findInPart(list, bounds[p], bounds[p + 1], sentenceRule, regex, searcher,
                                  perRecord, quiet ? &*quiet : nullptr, 0);
            },
            [&](std::size_t p, PartMatches part) {
                if (!error) {
                    spans[p] = std::move(part.spans);
                    newRecordCount += part.newRecordCount;
                    error = std::move(part.error);
                }
                if (check != nullptr)
                    check->check(0.9 * static_cast<double>(p + 1) / static_cast<double>(partCount));
            });
    }
    // Nothing has been changed yet; the run fails and writes nothing.
    if (error) return error;

    // The last chance to stop: from here on the records are moved into the new list.
    if (check != nullptr) check->check(0.9);
    ElementList out;
    out.reserve(newRecordCount);
    if (partCount == 1) {
        FateMover mover(fates);
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Before appendGroup() takes the record's matches and text.
            mover.moveOn(i, list[i], spans[0], perRecord[i], out.size());
            appendGroup(list[i], perRecord[i], spans[0], out);
        }
    } else {
        // Copying the sentences out is as much work as a part's search: each part builds
        // its records on a thread, and they join the new list in order.
        platform::makeChunksInOrder(
            partCount, workers,
            [&](std::size_t p) {
                ElementList built;
                for (std::size_t i = bounds[p]; i < bounds[p + 1]; ++i)
                    appendGroup(list[i], perRecord[i], spans[p], built);
                return built;
            },
            [&](std::size_t, ElementList built) { moveAppend(out, built); });
    }
    list = std::move(out);
    return std::nullopt;
}

}  // namespace zunvelo::engine
