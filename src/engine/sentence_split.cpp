#include "engine/sentence_split.h"

#include "engine/u16_search.h"

#include <stdexcept>
#include <utility>

namespace zunvelo {

namespace {

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The offset one character after `pos`; a surrogate pair is one character.
std::size_t nextCharacter(std::u16string_view text, std::size_t pos) {
    if (pos + 1 < text.size() && isHighSurrogate(text[pos]) && isLowSurrogate(text[pos + 1])) {
        return pos + 2;
    }
    return pos + 1;
}

// Appends the group of one record to `out`: its matches (the first keeping the record's
// tag, the others untagged) and the non-empty rest after the last match. A record in
// which nothing matches is kept unless its tag and text are both empty.
void splitRecord(ElementRecord& record, const RuleRegex* regex, U16Searcher& searcher,
                 ElementList& out) {
    const std::u16string_view subject = record.text;
    const bool hasPairs = regex != nullptr && hasSurrogatePair(subject);
    bool matched = false;
    std::size_t restBegin = 0;
    std::size_t searchFrom = 0;
    while (regex != nullptr && searchFrom <= subject.size()) {
        // Each search starts a fresh subject, so "^" matches where it begins.
        const std::optional<MatchSpan> match = searcher.find(*regex, subject.substr(searchFrom), hasPairs);
        if (!match) break;
        const std::size_t begin = searchFrom + match->begin;
        const std::size_t end = searchFrom + match->end;
        if (begin == end) {
            // An empty match cuts nothing; without this step the search would find it forever.
            searchFrom = nextCharacter(subject, end);
            continue;
        }
        std::u16string piece(subject.substr(begin, end - begin));
        if (!matched) {
            out.push_back(ElementRecord{record.tag, std::move(piece)});
            matched = true;
        } else {
            out.push_back(ElementRecord{std::u16string(), std::move(piece)});
        }
        restBegin = end;
        searchFrom = end;
    }

    if (!matched) {
        if (!record.tag.empty() || !record.text.empty()) out.push_back(std::move(record));
        return;
    }
    if (restBegin < subject.size()) {
        out.push_back(ElementRecord{std::u16string(), std::u16string(subject.substr(restBegin))});
    }
    // The pieces are copies: free the original now so that the old and the new list do
    // not both hold the whole text at once.
    std::u16string().swap(record.text);
}

}  // namespace

std::optional<SearchError> SplitSentences(ElementList& list, const Rule& sentenceRule) {
    const RuleRegex* regex = sentenceRule.isSet() ? &*sentenceRule.regex : nullptr;
    U16Searcher searcher;
    ElementList out;
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::size_t groupStart = out.size();
        try {
            splitRecord(list[i], regex, searcher, out);
        } catch (const std::runtime_error& error) {
            // Keep what was split so far and the rest as it was; the run fails anyway.
            out.resize(groupStart);
            for (std::size_t rest = i; rest < list.size(); ++rest) out.push_back(std::move(list[rest]));
            list = std::move(out);
            return SearchError{ElementKind::Sentence,
                               std::string("Sentence: the pattern could not be searched in "
                                           "element ") +
                                   std::to_string(i + 1) + " (" + error.what() + ")"};
        }
    }
    list = std::move(out);
    return std::nullopt;
}

}  // namespace zunvelo
