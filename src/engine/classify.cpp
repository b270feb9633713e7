#include "engine/classify.h"

#include "engine/utf8.h"

#include <algorithm>
#include <stdexcept>

namespace zunvelo {

namespace {

bool isLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// The line number (from 1) at `offset`, a CR LF pair counting as one break; only needed
// for the message of a failed search.
std::size_t lineNumberAt(std::u16string_view text, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))) {
            ++line;
        }
    }
    return line;
}

SearchError searchErrorFor(ElementKind kind, std::size_t lineNumber, const std::exception& error) {
    std::string message(kindInfo(kind).name);
    message += ": the pattern could not be searched in line ";
    message += std::to_string(lineNumber);
    message += " (";
    message += error.what();
    message += ")";
    return SearchError{kind, std::move(message)};
}

// Joined lines grow a text by doubling; a closed record gives the spare room back, which
// would otherwise add up to half the size of the text. A little is left alone: copying a
// long element to save a few percent would briefly need twice its size.
void releaseSpareRoom(std::u16string& text) {
    if (text.capacity() - text.size() > text.size() / 8) text.shrink_to_fit();
}

}  // namespace

std::optional<SearchError> Classifier::ClassifyText(std::u16string_view text) {
    m_list.clear();
    m_list.emplace_back();

    const std::u16string_view subject = text.substr(0, std::min(text.find(u'\0'), text.size()));

    // Lines are the maximal non-empty runs of characters other than CR and LF; an empty
    // line leaves no trace.
    std::size_t pos = 0;
    while (pos < subject.size()) {
        if (isLineBreak(subject[pos])) {
            ++pos;
            continue;
        }
        std::size_t end = pos + 1;
        while (end < subject.size() && !isLineBreak(subject[end])) ++end;
        m_currentLine.assign(subject.data() + pos, end - pos);
        m_unitsLeft = subject.size() - pos;
        const bool lineHasPairs = hasSurrogatePair(m_currentLine);

        bool taken = false;
        for (std::size_t k = 0; k < kClassifyingKindCount && !taken; ++k) {
            const ElementKindInfo& info = kElementKinds[k];
            try {
                taken = applyRule(info.tag, m_uses[k], m_rules.rule(info.kind),
                                  info.kind == ElementKind::Paragraph, lineHasPairs);
            } catch (const std::runtime_error& error) {
                return searchErrorFor(info.kind, lineNumberAt(subject, pos), error);
            }
        }
        if (!taken) {
            m_list.back().tag.clear();
            appendLineToOpenRecord();
        }
        pos = end;
    }
    m_unitsLeft = kUnknownUnitsLeft;
    releaseSpareRoom(m_list.back().text);
    return std::nullopt;
}

bool Classifier::ApplyRule(std::u16string_view tagCode, bool useState, const Rule& rule,
                           bool closesElement) {
    return applyRule(tagCode, useState, rule, closesElement, hasSurrogatePair(m_currentLine));
}

bool Classifier::applyRule(std::u16string_view tagCode, bool useState, const Rule& rule,
                           bool closesElement, bool lineHasPairs) {
    if (!useState || !rule.isSet()) return false;
    if (!m_searcher.contains(*rule.regex, m_currentLine, lineHasPairs)) return false;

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
    return true;
}

void Classifier::appendLineToOpenRecord() {
    // Grow by doubling, but never beyond what the rest of the text can add: a text that
    // is one long element then gets a buffer of its exact size instead of one up to
    // twice as large.
    std::u16string& text = m_list.back().text;
    const std::size_t needed = text.size() + m_currentLine.size();
    if (needed <= text.capacity()) {
        text += m_currentLine;
        return;
    }
    std::size_t capacity = std::max(needed, 2 * text.capacity());
    if (m_unitsLeft != kUnknownUnitsLeft) {
        // Once everything the element can still take fits in twice the doubled size,
        // take it all now: the last copy of a long element then happens while it is at
        // most half its final size, and there is none at its end.
        const std::size_t most = text.size() + m_unitsLeft;
        if (most <= 2 * capacity) capacity = most;
    }
    // A fresh string takes the capacity as asked; reserve() on this one would round it up
    // to twice the old capacity again.
    std::u16string grown;
    grown.reserve(capacity);
    grown.append(text).append(m_currentLine);
    text.swap(grown);
}

void Classifier::closeRecord() {
    releaseSpareRoom(m_list.back().text);
    m_list.emplace_back();
}

}  // namespace zunvelo
