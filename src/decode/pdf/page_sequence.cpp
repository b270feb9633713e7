#include "decode/pdf/page_sequence.h"

#include "decode/pdf/line_text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>

namespace zunvelo::decode {
namespace {

// How far from a page's edge, as a share of its height, its furniture may stand.
constexpr double kEdgeBand = 0.12;
constexpr std::size_t kEdgeLines = 2;
constexpr std::size_t kLongestFurniture = 120;

struct Candidate {
    std::size_t page = 0;
    std::size_t line = 0;
    bool top = false;
    std::u16string key;
};

// Furniture stands apart from the text by more than the room between its lines: the
// line at `at` of `byHeight` against the next line inward, past the other cells of its row.
bool standsApart(const LaidPage& page, const std::vector<std::size_t>& byHeight, std::size_t at,
                 bool top) {
    const LineSummary& line = page.lines[byHeight[at]];
    for (std::size_t k = 1; k < byHeight.size(); ++k) {
        const std::size_t inward = top ? at + k : at - k;
        if (inward >= byHeight.size()) break;
        const LineSummary& next = page.lines[byHeight[inward]];
        if (std::abs(next.baseline - line.baseline) < 0.5 * line.size) continue;
        const double room = top ? next.y0 - line.y1 : line.y0 - next.y1;
        return room >= 0.8 * line.size;
    }
    return true;
}

// The lines nearest the top and the foot, set apart from the rest by some room.
void edgeCandidates(const LaidPage& page, std::size_t pageIndex, std::vector<Candidate>& out) {
    std::vector<std::size_t> byHeight(page.lines.size());
    for (std::size_t index = 0; index < byHeight.size(); ++index) byHeight[index] = index;
    std::ranges::sort(byHeight, [&](std::size_t a, std::size_t b) {
        return page.lines[a].y0 < page.lines[b].y0;
    });
    const double height = page.size.height > 0 ? page.size.height : 842;
    const auto consider = [&](std::size_t at, bool top) {
        const LineSummary& line = page.lines[byHeight[at]];
        if (line.length > kLongestFurniture || line.role == PageRole::Title) return false;
        const bool inBand =
            top ? line.y1 <= kEdgeBand * height : line.y0 >= (1 - kEdgeBand) * height;
        if (!inBand || !standsApart(page, byHeight, at, top)) return false;
        out.push_back({pageIndex, byHeight[at], top, furnitureKey(page.textOf(line))});
        return true;
    };
    const std::size_t count = byHeight.size();
    for (std::size_t at = 0; at < std::min(kEdgeLines, count); ++at)
        if (!consider(at, true)) break;
    for (std::size_t k = 0; k < std::min(kEdgeLines, count); ++k) {
        const std::size_t at = count - 1 - k;
        if (at < kEdgeLines && page.lines[byHeight[at]].y1 <= kEdgeBand * height) break;
        if (!consider(at, false)) break;
    }
}

bool isFlow(PageRole role) {
    return role == PageRole::Body || role == PageRole::Heading || role == PageRole::Title ||
           role == PageRole::Equation;
}

double widthOf(const LineSummary& line) {
    return (line.x1 + line.rightGap) - (line.x0 - line.indent);
}

// "•", "–", "1.", "(a)", a note's "※": a list item, whose next lines hang under its text.
bool startsListItem(std::u16string_view text) {
    if (text.empty()) return false;
    if (std::u16string_view(u"•·‣◦∙–—-*・※").find(text.front()) != std::u16string_view::npos)
        return true;
    // A glyph that its font names by no character (a bitmap font's bullet comes out as
    // its code, U+0080..U+009F) standing before a space is a list mark too.
    if (text.front() >= 0x80 && text.front() <= 0x9F && text.size() > 1 && text[1] == u' ')
        return true;
    std::size_t at = text.front() == u'(' ? 1 : 0;
    const std::size_t digits = at;
    while (at < text.size() && at < digits + 3 &&
           ((text[at] >= u'0' && text[at] <= u'9') || (text[at] >= u'a' && text[at] <= u'z')))
        ++at;
    return at > digits && at < text.size() && (text[at] == u'.' || text[at] == u')');
}

bool startsParagraph(const LaidPage& page, const LineSummary& line, const LaidPage& beforePage,
                     const LineSummary& before) {
    const double size = std::max(1.0F, line.size);
    const bool ragged = before.rightGap > std::max(2.0 * before.size, 0.1 * widthOf(before));
    // The lines of an indented block (a list item's, a quotation's) stand as indented as
    // the line before them: they go on with it. So does an unmarked line that hangs deeper
    // under a list mark (which may stand at the column's edge), or after a full, indented
    // line that ends no sentence (a reference's first line; a display after "as follows:"
    // starts a block).
    const bool listed = startsListItem(page.textOf(line));
    const bool asIndented =
        before.indent > 0.3 * size && std::abs(line.indent - before.indent) < 0.3 * size;
    const bool under =
        !listed && line.indent > before.indent + 0.3 * size &&
        (startsListItem(beforePage.textOf(before)) ||
         (before.indent >= 0.6 * size && !ragged && !endsSentence(beforePage.textOf(before))));
    const bool hangs = asIndented || under;
    if (!hangs && line.indent >= 0.6 * size && line.indent <= 6 * size) return true;
    if (listed && !hangs) return true;
    if (listed && startsListItem(beforePage.textOf(before)) &&
        line.indent <= before.indent + 0.3 * size)
        return true;
    if (!line.columnStart && line.gapAbove >= 0.45) return true;
    return ragged && endsSentence(beforePage.textOf(before));
}

}  // namespace

void markFurniture(std::vector<LaidPage>& pages) {
    std::vector<Candidate> candidates;
    for (std::size_t index = 0; index < pages.size(); ++index)
        edgeCandidates(pages[index], index, candidates);
    std::map<std::pair<bool, std::u16string>, std::size_t> pagesWith;
    for (const Candidate& candidate : candidates)
        if (!candidate.key.empty()) ++pagesWith[{candidate.top, candidate.key}];
    for (const Candidate& candidate : candidates) {
        LaidPage& page = pages[candidate.page];
        LineSummary& line = page.lines[candidate.line];
        const bool comesBack =
            !candidate.key.empty() && pagesWith[{candidate.top, candidate.key}] >= 2;
        if (!comesBack && !isPageNumberLine(page.textOf(line))) continue;
        line.role = candidate.top ? PageRole::Header : PageRole::Footer;
        line.startsBlock = true;
    }
}

void markBlockStarts(std::vector<LaidPage>& pages) {
    // The last line of the text's flow, and its page.
    const LineSummary* flow = nullptr;
    const LaidPage* flowPage = nullptr;
    for (LaidPage& page : pages) {
        bool afterAside = true;  // the room above a page's first line says nothing
        for (LineSummary& line : page.lines) {
            if (!isFlow(line.role)) {
                afterAside = true;
                continue;
            }
            if (afterAside) line.columnStart = true;
            afterAside = false;
            if (line.role == PageRole::Body)
                line.startsBlock = !flow || flow->role != PageRole::Body ||
                                   startsParagraph(page, line, *flowPage, *flow);
            flow = &line;
            flowPage = &page;
        }
    }
}

LaidPage laidPage(const PageLines& lines, PageSize size) {
    LaidPage page;
    page.size = size;
    std::size_t units = 0;
    for (const PageLine& line : lines) units += line.text.size();
    page.text.reserve(units);
    page.lines.reserve(lines.size());
    for (const PageLine& line : lines) {
        LineSummary summary;
        summary.x0 = float(line.x0);
        summary.x1 = float(line.x1);
        summary.y0 = float(line.y0);
        summary.y1 = float(line.y1);
        summary.baseline = float(line.baseline);
        summary.size = float(line.size);
        summary.indent = float(line.indent);
        summary.rightGap = float(line.rightGap);
        summary.gapAbove = float(line.gapAbove);
        summary.begin = std::uint32_t(page.text.size());
        summary.length = std::uint32_t(line.text.size());
        summary.role = line.role;
        summary.startsBlock = line.startsBlock;
        summary.columnStart = line.columnStart;
        page.text += line.text;
        page.lines.push_back(summary);
    }
    return page;
}

}  // namespace zunvelo::decode
