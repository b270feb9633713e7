/*
 * Scans forward for line breaks, either to count them or to move evenly spaced cuts on to the next
 * break.
 */
#include "engine/classify/text_lines.h"

#include <algorithm>

namespace zunvelo::engine {

std::size_t lineBreaksIn(std::u16string_view span, std::size_t most) {
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < span.size() && breaks < most; ++i) {
        if (span[i] == u'\n' ||
            (span[i] == u'\r' && (i + 1 >= span.size() || span[i + 1] != u'\n')))
            ++breaks;
    }
    return breaks;
}

std::vector<std::size_t> chunkBounds(std::u16string_view text, unsigned chunks) {
    std::vector<std::size_t> bounds{0};
    for (unsigned i = 1; i < chunks; ++i) {
        // When a long line has pushed the previous cut past this one's even share, max keeps the
        // bounds from going backwards; the chunk between may be empty.
        std::size_t cut = std::max(bounds.back(), text.size() / chunks * i);
        while (cut < text.size() && !isLineBreak(text[cut])) ++cut;
        bounds.push_back(cut);
    }
    bounds.push_back(text.size());
    return bounds;
}

}  // namespace zunvelo::engine
