#pragma once
// The lines of a decoded text as the classifier sees them: maximal non-empty runs of
// characters other than CR and LF. An empty line leaves no trace.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace zunvelo::engine {

inline bool isLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// The line breaks in `span`, a CR LF pair counting as one; counting stops at `most`.
// The span ends where a line starts or where the text ends.
std::size_t lineBreaksIn(std::u16string_view span,
                         std::size_t most = std::numeric_limits<std::size_t>::max());

// The line number (from 1) of the line that starts at `offset`.
inline std::size_t lineNumberAt(std::u16string_view text, std::size_t offset) {
    return 1 + lineBreaksIn(text.substr(0, offset));
}

// Calls visit(begin, end) for each line in text[from, to), in order, until it returns false.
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

// Where the text is cut into `chunks` chunks: each chunk that begins at a line break
// holds whole lines. The last bound is the text's end.
std::vector<std::size_t> chunkBounds(std::u16string_view text, unsigned chunks);

// A line's length as kept between reading the lines and joining them; a longer line is
// found again by its line break.
inline constexpr std::uint32_t kLongLine = std::numeric_limits<std::uint32_t>::max();

inline std::uint32_t keptLength(std::size_t length) {
    return length < kLongLine ? static_cast<std::uint32_t>(length) : kLongLine;
}

// Where the line that starts at `pos` ends, from the length kept for it.
inline std::size_t lineEnd(std::u16string_view text, std::size_t pos, std::uint32_t length) {
    std::size_t end = pos + length;
    if (length == kLongLine)
        while (end < text.size() && !isLineBreak(text[end])) ++end;
    return end;
}

}  // namespace zunvelo::engine
