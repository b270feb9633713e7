#include "decode/pdf/page_sequence.h"

#include "decode/pdf/line_text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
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

double heightOf(const LaidPage& page) { return page.size.height > 0 ? page.size.height : 842; }

// Whether a line may be furniture of the top or the foot by its place and its length.
bool inEdgeBand(const LaidPage& page, const LineSummary& line, bool top) {
    if (line.length > kLongestFurniture || line.role == platform::PageRole::Title) return false;
    const double height = heightOf(page);
    return top ? line.y1 <= kEdgeBand * height : line.y0 >= (1 - kEdgeBand) * height;
}

// The lines from the edge (`top` or the foot) up to the last that stands apart from the
// text: a running foot may be set on two lines close together ("ECP 0 (2020)…" over
// "Page 2/5").
void edgeLines(const LaidPage& page, std::size_t pageIndex,
               const std::vector<std::size_t>& byHeight, bool top, std::vector<Candidate>& out) {
    const std::size_t count = byHeight.size();
    const std::size_t edge = std::min(kEdgeLines, count);
    std::size_t pending = 0;
    for (std::size_t k = 0; k < edge; ++k) {
        const std::size_t at = top ? k : count - 1 - k;
        const LineSummary& line = page.lines[byHeight[at]];
        // On a page of few lines, the foot's lines are the top's.
        if (!top && at < kEdgeLines && line.y1 <= kEdgeBand * heightOf(page)) return;
        if (!inEdgeBand(page, line, top)) return;
        if (!standsApart(page, byHeight, at, top)) continue;
        for (; pending <= k; ++pending) {
            const std::size_t each = byHeight[top ? pending : count - 1 - pending];
            out.push_back({pageIndex, each, top, furnitureKey(page.textOf(page.lines[each]))});
        }
    }
}

// The lines nearest the top and the foot, set apart from the rest by some room.
void edgeCandidates(const LaidPage& page, std::size_t pageIndex, std::vector<Candidate>& out) {
    std::vector<std::size_t> byHeight(page.lines.size());
    for (std::size_t index = 0; index < byHeight.size(); ++index) byHeight[index] = index;
    std::ranges::sort(byHeight, [&](std::size_t a, std::size_t b) {
        return page.lines[a].y0 < page.lines[b].y0;
    });
    edgeLines(page, pageIndex, byHeight, true, out);
    edgeLines(page, pageIndex, byHeight, false, out);
}

bool isFlow(platform::PageRole role) {
    return role == platform::PageRole::Body || role == platform::PageRole::Heading ||
           role == platform::PageRole::Title || role == platform::PageRole::Equation;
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

// A running head's cells stand on both sides of the gutter, so the reading order gives the
// right one at the top of the second column, after all of the first. The page's furniture
// is read where it stands: the head first, row by row from the left, the foot last.
void sortRows(std::vector<LineSummary>& lines) {
    std::ranges::stable_sort(lines, {}, &LineSummary::baseline);
    std::size_t begin = 0;
    while (begin < lines.size()) {
        std::size_t end = begin + 1;
        while (end < lines.size() &&
               lines[end].baseline - lines[begin].baseline < 0.5 * lines[begin].size)
            ++end;
        std::stable_sort(lines.begin() + std::ptrdiff_t(begin), lines.begin() + std::ptrdiff_t(end),
                         [](const LineSummary& a, const LineSummary& b) { return a.x0 < b.x0; });
        begin = end;
    }
}

void readFurnitureAtEdges(LaidPage& page) {
    const auto part = [](const LineSummary& line) {
        return line.role == platform::PageRole::Header   ? 0
               : line.role == platform::PageRole::Footer ? 2
                                                         : 1;
    };
    std::vector<LineSummary> head;
    std::vector<LineSummary> foot;
    std::vector<LineSummary> rest;
    rest.reserve(page.lines.size());
    bool afterFurniture = false;
    for (const LineSummary& line : page.lines) {
        const int at = part(line);
        (at == 0 ? head : at == 2 ? foot : rest).push_back(line);
        // The room above the line after a running head says nothing of a paragraph.
        if (at == 1 && afterFurniture) rest.back().columnStart = true;
        afterFurniture = at != 1;
    }
    if (head.empty() && foot.empty()) return;
    sortRows(head);
    sortRows(foot);
    page.lines = std::move(head);
    page.lines.insert(page.lines.end(), rest.begin(), rest.end());
    page.lines.insert(page.lines.end(), foot.begin(), foot.end());
}

// A running head set as a row of short cells at the page's top ("epoll(7)  Linux
// Programmer's Manual" at the left, "Debian Texts, Volume 12" at the right), apart from the
// text: the head of a one-page document, or of a first page whose head comes back nowhere.
// `samePage`: the candidates of the candidate's page.
bool inHeadRow(const Candidate& candidate, std::span<const Candidate> samePage,
               const std::vector<LaidPage>& pages) {
    constexpr std::uint32_t kLongestCell = 80;
    const LaidPage& page = pages[candidate.page];
    const LineSummary& line = page.lines[candidate.line];
    const auto cell = [](const LineSummary& each) {
        return each.length <= kLongestCell && (each.role == platform::PageRole::Body ||
                                               each.role == platform::PageRole::TableRow ||
                                               each.role == platform::PageRole::Header);
    };
    if (!cell(line)) return false;
    return std::ranges::any_of(samePage, [&](const Candidate& other) {
        if (!other.top || other.line == candidate.line) return false;
        const LineSummary& beside = page.lines[other.line];
        return cell(beside) && std::abs(beside.baseline - line.baseline) < 0.5 * line.size &&
               (beside.x0 > line.x1 || beside.x1 < line.x0);
    });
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
        // The candidates come page by page.
        const auto first =
            std::ranges::lower_bound(candidates, candidate.page, {}, &Candidate::page);
        const auto last =
            std::ranges::upper_bound(candidates, candidate.page, {}, &Candidate::page);
        const std::span<const Candidate> samePage(first, last);
        if (!comesBack && !isPageNumberLine(page.textOf(line)) &&
            !(candidate.top && inHeadRow(candidate, samePage, pages)))
            continue;
        line.role = candidate.top ? platform::PageRole::Header : platform::PageRole::Footer;
        line.startsBlock = true;
    }
    for (LaidPage& page : pages) readFurnitureAtEdges(page);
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
            if (line.role == platform::PageRole::Body)
                line.startsBlock = !flow || flow->role != platform::PageRole::Body ||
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
