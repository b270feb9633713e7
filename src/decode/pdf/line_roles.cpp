#include "decode/pdf/layout_parts.h"
#include "decode/pdf/line_text.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace zunvelo::decode::layout {
namespace {

struct BodyStyle {
    double size = 10;
    bool bold = false;
};

// The size (and weight) of most of the page's characters.
BodyStyle bodyStyle(const PageLines& lines) {
    std::map<long, std::size_t> sizes;  // in half points
    for (const PageLine& line : lines) sizes[std::lround(line.size * 2)] += line.text.size();
    BodyStyle style;
    std::size_t most = 0;
    for (const auto& [size, chars] : sizes) {
        if (chars > most) {
            most = chars;
            style.size = double(size) / 2;
        }
    }
    std::size_t bold = 0;
    std::size_t all = 0;
    for (const PageLine& line : lines) {
        if (std::abs(line.size - style.size) > 0.5) continue;
        all += line.text.size();
        if (line.bold) bold += line.text.size();
    }
    style.bold = bold * 2 > all;
    return style;
}

double columnWidth(const PageLine& line) {
    return (line.x1 + line.rightGap) - (line.x0 - line.indent);
}

// "2.1 Template Styles", "3 RESULTS", "TEMPLATE OVERVIEW": a short line that a section
// number or capitals open, set apart by room above it.
bool looksLikeHeading(const PageLine& line) {
    const std::u16string_view text = line.text;
    if (text.size() < 3 || endsSentence(text) || line.rightGap < 0.3 * columnWidth(line))
        return false;
    if (!line.columnStart && line.gapAbove < 0.3) return false;
    std::size_t at = 0;
    while (at < text.size() && ((text[at] >= u'0' && text[at] <= u'9') || text[at] == u'.')) ++at;
    const bool numbered = at > 0 && at + 1 < text.size() && text[at] == u' ' &&
                          text[at + 1] >= u'A' && text[at + 1] <= u'Z';
    std::size_t capitals = 0;
    std::size_t letters = 0;
    for (const char16_t c : text) {
        if (c >= u'A' && c <= u'Z') ++capitals;
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) ++letters;
    }
    return numbered || (letters >= 4 && capitals == letters);
}

bool isHeading(const PageLine& line, const BodyStyle& body) {
    constexpr std::size_t kLongestHeading = 160;
    if (line.text.size() > kLongestHeading || line.cells > 2) return false;
    const bool larger = line.size >= 1.12 * body.size;
    // Journal classes set headings in bold a little smaller than the text, too.
    const bool bolder =
        line.bold && !body.bold && line.size >= 0.85 * body.size && line.text.size() <= 100;
    if (!larger && !bolder)
        return line.cells <= 2 && line.text.size() <= 80 && looksLikeHeading(line);
    // A bold line inside a block of bold text is emphasis, not a heading.
    return line.text.size() >= 1 && !(bolder && !larger && endsSentence(line.text) &&
                                      line.rightGap < 2 * line.size && line.text.size() > 60);
}

// A line set apart and centred, with the signs of mathematics, or with an equation number
// at the right.
bool isEquation(const PageLine& line) {
    if (line.cells >= 2 && isEquationNumber(lastCell(line.text))) return true;
    const double width = columnWidth(line);
    return line.cells == 1 && line.text.size() < 100 && line.indent >= 0.12 * width &&
           line.rightGap >= 0.08 * width && hasMathSign(line.text) && !endsSentence(line.text);
}

void markTitle(PageLines& lines, PageSize page, const BodyStyle& body) {
    double largest = 0;
    for (const PageLine& line : lines)
        if (line.y0 < 0.45 * page.height &&
            (line.role == platform::PageRole::Body || line.role == platform::PageRole::Heading))
            largest = std::max(largest, line.size);
    if (largest < 1.15 * body.size) return;
    bool inTitle = false;
    for (PageLine& line : lines) {
        const bool titleSize = std::abs(line.size - largest) < 0.5 && line.y0 < 0.45 * page.height;
        if (titleSize && (inTitle || line.role == platform::PageRole::Body ||
                          line.role == platform::PageRole::Heading)) {
            line.startsBlock = !inTitle;
            line.role = platform::PageRole::Title;
            inTitle = true;
        } else if (inTitle) {
            return;
        }
    }
}

// Footnotes: the smaller lines at the foot of a column, below its running text.
constexpr double kFootBand = 0.12;

// A page number, or a line in the text's size standing well apart at the page's foot.
bool isFootFurniture(const PageLine& line, PageSize page, const BodyStyle& body) {
    constexpr std::size_t kLongestFoot = 120;
    if (line.y0 < (1 - kFootBand) * page.height) return false;
    return isPageNumberLine(line.text) ||
           (line.size > 0.9 * body.size && line.gapAbove >= 1 && line.text.size() <= kLongestFoot);
}

// The notes of one column, the lines [begin, end).
void markColumnFootnotes(PageLines& lines, std::size_t begin, std::size_t end, PageSize page,
                         const BodyStyle& body) {
    // A page number or a running foot below the notes is furniture, told apart across the
    // pages later.
    std::size_t last = end;
    while (last > begin && isFootFurniture(lines[last - 1], page, body)) --last;
    std::size_t zone = last;
    while (zone > begin) {
        const PageLine& line = lines[zone - 1];
        if (line.size > 0.9 * body.size || line.role != platform::PageRole::Body || line.cells > 2)
            break;
        --zone;
    }
    if (zone == last || zone == begin || lines[zone].y0 < 0.5 * page.height) return;
    const PageLine& above = lines[zone - 1];
    if (above.role != platform::PageRole::Body || above.size < 0.95 * body.size) return;
    for (std::size_t index = zone; index < last; ++index) {
        PageLine& line = lines[index];
        const PageLine* previous = index > zone ? &lines[index - 1] : nullptr;
        line.role = platform::PageRole::Footnote;
        line.startsBlock =
            !previous || (startsWithNoteMark(line.text) &&
                          (std::abs(line.indent - previous->indent) > 0.3 * line.size ||
                           previous->rightGap > 1.5 * line.size));
    }
}

void markFootnotes(PageLines& lines, PageSize page, const BodyStyle& body) {
    std::size_t end = 0;
    while (end < lines.size()) {
        const std::size_t begin = end;
        while (end < lines.size() && lines[end].column == lines[begin].column) ++end;
        markColumnFootnotes(lines, begin, end, page, body);
    }
}

// Whether `line` reads on from the caption line `previous`: it stands where the caption's
// lines stand (under its left edge, or centred as it is), or the caption line ran out to the
// right edge and went on under it. A table's first row under a centred caption does not.
bool goesOnFromCaption(const PageLine& line, const PageLine& previous) {
    if (line.column != previous.column || line.gapAbove >= 0.4 ||
        line.role != platform::PageRole::Body || std::abs(line.size - previous.size) >= 0.5)
        return false;
    const double size = line.size;
    const auto centred = [&](const PageLine& each) {
        return std::abs(each.indent - each.rightGap) < 1.5 * size;
    };
    const bool full = previous.rightGap < 0.1 * columnWidth(previous);
    return std::abs(line.x0 - previous.x0) < 0.5 * size || (centred(line) && centred(previous)) ||
           (full && line.x0 > previous.x0);
}

void markCaptions(PageLines& lines) {
    platform::PageRole caption = platform::PageRole::Body;
    const PageLine* previous = nullptr;
    for (PageLine& line : lines) {
        const bool continues =
            caption != platform::PageRole::Body && previous && goesOnFromCaption(line, *previous);
        if (continues) {
            line.role = caption;
        } else if (line.role == platform::PageRole::Body ||
                   line.role == platform::PageRole::Heading) {
            caption = captionRole(line.text);
            if (caption != platform::PageRole::Body) {
                line.role = caption;
                line.startsBlock = true;
            }
        } else {
            caption = platform::PageRole::Body;
        }
        previous = &line;
    }
}

// A footnote's mark, or a letter alone as under a table: "a Note a.", "b)".
bool startsWithTableNoteMark(std::u16string_view text) {
    if (startsWithNoteMark(text)) return true;
    return text.size() > 2 && text[0] >= u'a' && text[0] <= u'z' &&
           (text[1] == u' ' || text[1] == u')');
}

// The notes under a table's rows ("a Note a.", "* p < 0.05"), each with its lines.
void markTableNote(PageLine& line, const PageLine& above) {
    if (line.role != platform::PageRole::TableRow ||
        (above.role != platform::PageRole::TableRow && above.role != platform::PageRole::Footnote))
        return;
    if (startsWithTableNoteMark(line.text)) {
        line.role = platform::PageRole::Footnote;
    } else if (above.role == platform::PageRole::Footnote && line.gapAbove < 0.4 &&
               std::abs(line.x0 - above.x0) < 2 * line.size) {
        line.role = platform::PageRole::Footnote;
        line.startsBlock = false;
    }
}

// Short lines in a smaller size outside the running text: labels in figures, cells.
void markFigureText(PageLines& lines, const BodyStyle& body) {
    for (std::size_t index = 0; index < lines.size(); ++index) {
        PageLine& line = lines[index];
        if (line.role != platform::PageRole::Body || line.size >= 0.88 * body.size) continue;
        // Three small lines that fill their column are running text set small (an
        // abstract, a quotation).
        std::size_t wide = 0;
        for (std::size_t k = index > 2 ? index - 2 : 0; k < std::min(lines.size(), index + 3); ++k)
            if (lines[k].size < 0.88 * body.size && lines[k].rightGap < 0.2 * columnWidth(lines[k]))
                ++wide;
        if (wide < 3) {
            line.role = platform::PageRole::TableRow;
            line.startsBlock = true;
        }
        if (index > 0) markTableNote(line, lines[index - 1]);
    }
}

// On a page where smaller text is the most (an abstract and its affiliations, the
// references), running text is larger than the page's usual size. A heading's lines are
// ragged; lines set flush to both edges that run on into the next are running text.
void keepHeadingsShort(PageLines& lines) {
    std::size_t begin = 0;
    while (begin < lines.size()) {
        std::size_t end = begin + 1;
        if (lines[begin].role == platform::PageRole::Heading) {
            while (end < lines.size() && lines[end].role == platform::PageRole::Heading &&
                   !lines[end].startsBlock)
                ++end;
        }
        bool justified = false;
        for (std::size_t index = begin; index + 1 < end; ++index)
            justified = justified || lines[index].rightGap < 0.5 * lines[index].size;
        if (justified) {
            for (std::size_t index = begin; index < end; ++index) {
                lines[index].role = platform::PageRole::Body;
                lines[index].startsBlock = false;
            }
        }
        begin = end;
    }
}

// "a. Syntax", "I.A.1.a. Fourth-level heading": the label of a heading's lowest levels.
bool startsWithLabel(std::u16string_view text) {
    if (startsWithSectionNumber(text)) return true;
    std::size_t at = 0;
    while (at + 1 < text.size() &&
           ((text[at] >= u'A' && text[at] <= u'Z') || (text[at] >= u'a' && text[at] <= u'z') ||
            (text[at] >= u'0' && text[at] <= u'9')) &&
           text[at + 1] == u'.')
        at += 2;
    return at > 0 && at < text.size() && text[at] == u' ';
}

// A heading run in at the start of its paragraph ("Syntax. The argument of…", set in bold
// before running text) stands as a line of its own before the paragraph's first line.
// Italic words start a paragraph for emphasis too: they are a heading only after a
// heading's label.
void splitRunInHeadings(PageLines& lines, const BodyStyle& body) {
    if (body.bold) return;
    constexpr std::size_t kLongestRunIn = 80;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        PageLine& line = lines[index];
        std::size_t lead = line.boldLead;
        if (lead == 0 && line.italicLead > 0 &&
            startsWithLabel(std::u16string_view(line.text).substr(0, line.italicLead)))
            lead = line.italicLead;
        if (line.role != platform::PageRole::Body || lead < 3 || lead > kLongestRunIn ||
            lead + 4 > line.text.size() || line.text[lead] != u' ' ||
            std::abs(line.size - body.size) > 0.5)
            continue;
        const std::u16string_view heading = std::u16string_view(line.text).substr(0, lead);
        // A label ("Note:") belongs to its paragraph; Japanese sets terms in gothic within
        // running text.
        if (heading.back() == u':' || std::ranges::any_of(heading, isCjk)) continue;
        // A label ("a.", "B.2") makes it a heading without a full stop or room above.
        if (heading.back() != u'.' && line.gapAbove < 0.3 && !startsWithLabel(heading)) continue;
        PageLine rest = line;
        rest.text.erase(0, lead + 1);
        rest.boldLead = 0;
        rest.italicLead = 0;
        rest.startsBlock = true;
        line.text.resize(lead);
        line.role = platform::PageRole::Heading;
        line.startsBlock = true;
        line.bold = true;
        line.boldLead = 0;
        line.italicLead = 0;
        lines.insert(lines.begin() + std::ptrdiff_t(index) + 1, std::move(rest));
        ++index;
    }
}

// A short line all in italics, in the text's size, flush left and set apart above, between
// lines that are not: a heading of the lowest levels ("An example subsubsection"). A
// display of mathematics in an italic face stands indented or centred.
void markItalicHeadings(PageLines& lines, const BodyStyle& body) {
    constexpr std::size_t kLongestItalic = 80;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        PageLine& line = lines[index];
        if (line.role != platform::PageRole::Body || !line.italic || line.cells > 1 ||
            line.text.size() < 3 || line.text.size() > kLongestItalic ||
            std::abs(line.size - body.size) > 0.5 || endsSentence(line.text) ||
            line.rightGap < 0.3 * columnWidth(line) || line.indent > 2 * line.size ||
            (!line.columnStart && line.gapAbove < 0.3))
            continue;
        const auto italicBeside = [&](std::size_t at) {
            return at < lines.size() && lines[at].column == line.column && lines[at].italic;
        };
        if (italicBeside(index + 1) || (index > 0 && italicBeside(index - 1))) continue;
        line.role = platform::PageRole::Heading;
        line.startsBlock = true;
    }
}

}  // namespace

void assignRoles(PageLines& lines, PageSize page, bool firstPage) {
    if (lines.empty()) return;
    const BodyStyle body = bodyStyle(lines);
    const PageLine* previous = nullptr;
    for (PageLine& line : lines) {
        if (isHeading(line, body)) {
            line.role = platform::PageRole::Heading;
            // A heading set on two lines stays one heading.
            line.startsBlock =
                !(previous && previous->role == platform::PageRole::Heading &&
                  previous->column == line.column && line.gapAbove < 0.5 &&
                  std::abs(previous->size - line.size) < 0.5 && previous->bold == line.bold &&
                  !startsWithSectionNumber(line.text));
        } else if (isEquation(line)) {
            line.role = platform::PageRole::Equation;
            line.startsBlock = true;
        } else if (line.cells >= 3 || (line.cells == 2 && (line.rightGap > 1.5 * line.size ||
                                                           line.indent > 1.5 * line.size))) {
            line.role = platform::PageRole::TableRow;
            line.startsBlock = true;
        }
        previous = &line;
    }
    markItalicHeadings(lines, body);
    keepHeadingsShort(lines);
    if (firstPage) markTitle(lines, page, body);
    markCaptions(lines);
    markFootnotes(lines, page, body);
    markFigureText(lines, body);
    splitRunInHeadings(lines, body);
}

}  // namespace zunvelo::decode::layout
