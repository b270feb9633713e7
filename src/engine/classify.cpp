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

        bool taken = false;
        for (std::size_t k = 0; k < kClassifyingKindCount && !taken; ++k) {
            const ElementKindInfo& info = kElementKinds[k];
            try {
                taken = ApplyRule(info.tag, m_uses[k], m_rules.rule(info.kind),
                                  info.kind == ElementKind::Paragraph);
            } catch (const std::runtime_error& error) {
                return searchErrorFor(info.kind, lineNumberAt(subject, pos), error);
            }
        }
        if (!taken) {
            ElementRecord& open = m_list.back();
            open.tag.clear();
            open.text += m_currentLine;
        }
        pos = end;
    }
    m_list.back().text.shrink_to_fit();
    return std::nullopt;
}

bool Classifier::ApplyRule(std::u16string_view tagCode, bool useState, const Rule& rule,
                           bool closesElement) {
    if (!useState || !rule.isSet()) return false;
    if (!m_searcher.contains(*rule.regex, m_currentLine)) return false;

    if (closesElement) {
        ElementRecord& open = m_list.back();
        open.tag = kindInfo(ElementKind::Paragraph).tag;
        open.text += m_currentLine;
    } else {
        if (m_list.back().tag.empty() && !m_list.back().text.empty()) closeRecord();
        ElementRecord& target = m_list.back();
        target.tag = tagCode;
        target.text = m_currentLine;
    }
    closeRecord();
    return true;
}

void Classifier::closeRecord() {
    // Joined lines grow the text by doubling; a closed record gives the spare room back,
    // which would otherwise add up to half the size of the text.
    m_list.back().text.shrink_to_fit();
    m_list.emplace_back();
}

}  // namespace zunvelo
