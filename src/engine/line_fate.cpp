/*
 * Cuts the decoded text into one fate per line and names causes and reasons in words. Only the
 * position, length and page are set here; the kind and cause keep their defaults for
 * classification to fill.
 */
#include "engine/line_fate.h"

#include <algorithm>

namespace zunvelo::engine {

LineFates linesOf(std::u16string_view text, std::span<const std::size_t> pageStarts) {
    LineFates fates;
    std::size_t pos = 0;
    std::size_t number = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
        LineFate fate;
        fate.line = ++number;
        fate.offset = pos;
        fate.length = end - pos;
        if (!pageStarts.empty()) {
            // The page whose start is the last at or before the line's.
            const auto after = std::ranges::upper_bound(pageStarts, pos);
            // The starts must ascend. With starts 0 and 100, offset 99 gives page 1 and offset 100
            // page 2; a line before the first start counts as page 1.
            fate.page = static_cast<std::size_t>(
                std::max<std::ptrdiff_t>(1, std::distance(pageStarts.begin(), after)));
        }
        fates.push_back(fate);
        // CR LF is skipped as one break, so "a\r\n\r\nb" has lines at 0, 3 and 5. A break at the
        // very end adds no empty line.
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n')
            pos = end + 2;
        else
            pos = end + 1;
    }
    return fates;
}

std::string_view causeWord(FateCause cause) {
    switch (cause) {
    case FateCause::Rule: return "rule";
    case FateCause::Paragraph: return "paragraph";
    case FateCause::Page: return "page";
    case FateCause::Join: return "join";
    case FateCause::Empty: break;
    }
    return "empty";
}

std::string_view reasonWord(ParagraphReason reason) {
    switch (reason) {
    case ParagraphReason::EmptyLines: return "empty-lines";
    case ParagraphReason::PreviousEnds: return "previous-line-ends";
    case ParagraphReason::LineStarts: return "line-starts";
    case ParagraphReason::None: break;
    }
    return {};
}

}  // namespace zunvelo::engine
