#pragma once
// Generates text that looks like a Japanese paper taken from a PDF: lines of 30 to 60
// characters ending in CR LF, numbered section headings, a header and a footer at every
// page with a form feed between pages. Deterministic for a given size.

#include <cstddef>
#include <string>

namespace zunvelo::bench {

// About `utf16Bytes` bytes of UTF-16 text (it stops at the first line end past that size).
std::u16string generatePaperText(std::size_t utf16Bytes);

// The same running text without headings, headers, footers or page breaks: with the
// default rules it all joins into one element, the hardest case for memory.
std::u16string generatePlainText(std::size_t utf16Bytes);

}  // namespace zunvelo::bench
