#pragma once
// What the page reader knows of a PDF page's text before it lays the page out: its words
// with their boxes, and after the layout, its lines with the part each plays on the page.

#include "platform/page_role.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zunvelo::decode {

// One word as the page draws it, in points from the page's top left corner (y grows
// downwards). A word of a vertical line comes already turned, so that every line of the
// page reads from left to right and the lines follow each other from top to bottom.
struct PageWord {
    std::u16string text;
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    double baseline = 0;
    double size = 0;    // the font size
    bool bold = false;  // a bold or heavy face, or a gothic one for headings in Japanese
    bool italic = false;
    bool spaceAfter = false;
};

// One line of a page as the page reader rebuilt it, in reading order.
struct PageLine {
    std::u16string text;
    platform::PageRole role = platform::PageRole::Body;
    bool startsBlock = false;  // a new paragraph or block starts here
    // Where the line stands, for the decisions taken across pages.
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    double baseline = 0;
    double size = 0;
    bool bold = false;
    bool italic = false;           // all of it
    std::uint8_t cells = 1;        // fragments with wide gaps between them: a table row
    std::uint16_t boldLead = 0;    // the length of the bold words it starts with, if not all
    std::uint16_t italicLead = 0;  // the same for italic words
    std::uint32_t column = 0;
    double indent = 0;    // from the left edge of its column
    double rightGap = 0;  // from the right edge of its column
    double gapAbove = 0;  // extra room above it, in body line heights; negative: none known
    bool columnStart = false;
    bool columnEnd = false;
};

using PageLines = std::vector<PageLine>;

// What the reader tells of each line of the text it gives, in order.
struct PdfLineFacts {
    int page = 0;  // 0-based
    platform::PageRole role = platform::PageRole::Body;
    bool startsBlock = false;
};

}  // namespace zunvelo::decode
