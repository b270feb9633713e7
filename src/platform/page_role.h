#pragma once
// The part a line plays on its page, as the reader of a paginated document (a PDF) finds
// it and the joiner goes by it: one vocabulary for both.

#include <cstdint>

namespace zunvelo::platform {

enum class PageRole : std::uint8_t {
    Body,
    Header,  // running head, or a page number at the top
    Footer,  // running foot, or a page number at the foot
    Footnote,
    Heading,
    Title,
    FigureCaption,
    TableCaption,
    Equation,
    TableRow,
};

}  // namespace zunvelo::platform
