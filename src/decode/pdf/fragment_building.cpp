#include "decode/pdf/layout_parts.h"

#include <algorithm>
#include <cmath>

namespace zunvelo::decode::layout {
namespace {

// A gap wider than this many font sizes parts two columns, or two cells of a table.
constexpr double kFragmentGap = 1.25;
// Baselines closer than this many font sizes are one row.
constexpr double kRowTolerance = 0.3;

struct Row {
    std::vector<PageWord> words;
    double baseline = 0;
    double size = 0;
};

bool joinsWithoutSpace(const PageWord& before, const PageWord& after, double gap) {
    if (before.spaceAfter) return false;
    const double size = std::max(before.size, after.size);
    if (gap <= 0.15 * size) return true;
    // Japanese sets no spaces; a little room between two of its characters is none either.
    return !before.text.empty() && !after.text.empty() && isCjk(before.text.back()) &&
           isCjk(after.text.front()) && gap < 0.25 * size;
}

// Rows by baseline, each row's words from left to right.
std::vector<Row> buildRows(std::vector<PageWord>& words) {
    std::ranges::sort(words,
                      [](const PageWord& a, const PageWord& b) { return a.baseline < b.baseline; });
    std::vector<Row> rows;
    for (PageWord& word : words) {
        // Measured from the baseline of the row's largest word, so that a raised or
        // lowered letter (the A and E of a logo) stays in its line.
        const bool sameRow =
            !rows.empty() && word.baseline - rows.back().baseline <=
                                 kRowTolerance * std::max({1.0, word.size, rows.back().size});
        if (!sameRow) rows.push_back({{}, word.baseline, word.size});
        Row& row = rows.back();
        if (word.size > row.size) {
            row.size = word.size;
            row.baseline = word.baseline;
        }
        row.words.push_back(std::move(word));
    }
    return rows;
}

// The size of most of the row's characters.
double commonSize(const Row& row) {
    std::vector<std::pair<double, std::size_t>> sizes;
    std::size_t chars = 0;
    for (const PageWord& word : row.words) {
        sizes.emplace_back(word.size, word.text.size());
        chars += word.text.size();
    }
    std::ranges::sort(sizes);
    std::size_t seen = 0;
    for (const auto& [size, count] : sizes) {
        seen += count;
        if (2 * seen >= chars) return size;
    }
    return row.size;
}

// Superscripts and subscripts (footnote marks, indices) sit off the baseline of the line
// they belong to, in a smaller size: they join the nearest larger row that they overlap.
// `common` holds each row's commonSize: larger by the size of most of its text, so that a
// large sign in a row does not make the rows above and below it its raised marks.
void mergeRaisedRows(std::vector<Row>& rows, const std::vector<double>& common) {
    for (std::size_t index = 0; index < rows.size(); ++index) {
        Row& row = rows[index];
        if (row.words.empty()) continue;
        double x0 = row.words.front().x0;
        double x1 = row.words.front().x1;
        for (const PageWord& word : row.words) {
            x0 = std::min(x0, word.x0);
            x1 = std::max(x1, word.x1);
        }
        std::size_t best = rows.size();
        double bestDistance = 0;
        for (const std::size_t other : {index - 1, index + 1}) {
            if (other >= rows.size() || rows[other].words.empty()) continue;
            const Row& host = rows[other];
            const double distance = std::abs(host.baseline - row.baseline);
            if (row.size > 0.85 * common[other] || distance > 0.55 * host.size) continue;
            const bool overlaps = std::ranges::any_of(host.words, [&](const PageWord& word) {
                return word.x0 - host.size < x1 && word.x1 + host.size > x0;
            });
            if (overlaps && (best == rows.size() || distance < bestDistance)) {
                best = other;
                bestDistance = distance;
            }
        }
        if (best == rows.size()) continue;
        for (PageWord& word : row.words) rows[best].words.push_back(std::move(word));
        row.words.clear();
    }
}

void appendWord(Fragment& fragment, const PageWord& word) {
    const std::size_t chars = word.text.size();
    if (fragment.chars == 0) {
        fragment.x0 = word.x0;
        fragment.y0 = word.y0;
        fragment.y1 = word.y1;
        fragment.baseline = word.baseline;
        fragment.size = word.size;
    }
    fragment.x1 = std::max(fragment.x1, word.x1);
    fragment.y0 = std::min(fragment.y0, word.y0);
    fragment.y1 = std::max(fragment.y1, word.y1);
    // The size and baseline of most of the characters, not of a raised mark.
    if (word.size > fragment.size) {
        fragment.size = word.size;
        fragment.baseline = word.baseline;
    }
    fragment.text += word.text;
    fragment.chars += chars;
    if (word.bold) fragment.boldChars += chars;
    if (fragment.allBold && word.bold)
        fragment.boldLead = fragment.text.size();
    else
        fragment.allBold = false;
    if (fragment.allItalic && word.italic)
        fragment.italicLead = fragment.text.size();
    else
        fragment.allItalic = false;
}

void splitRow(Row& row, std::size_t rowIndex, std::vector<Fragment>& out) {
    std::ranges::stable_sort(row.words,
                             [](const PageWord& a, const PageWord& b) { return a.x0 < b.x0; });
    const double common = commonSize(row);
    const PageWord* previous = nullptr;
    for (const PageWord& word : row.words) {
        // A word drawn twice on the same spot (fake bold, shadows) is read once.
        if (previous && previous->text == word.text &&
            std::abs(previous->x0 - word.x0) < 0.1 * word.size)
            continue;
        const double gap = previous ? word.x0 - out.back().x1 : 0;
        // Measured by the smaller of the two words beside the gap, so that a large sign or
        // initial does not bridge the gutter between two columns; a mark much smaller than
        // the row's text does not part its line either.
        const double size =
            previous ? std::max(std::min(word.size, previous->size), 0.7 * common) : row.size;
        if (!previous || gap > kFragmentGap * size) {
            out.emplace_back();
            out.back().row = rowIndex;
        } else if (!joinsWithoutSpace(*previous, word, gap)) {
            out.back().text += u' ';
        }
        appendWord(out.back(), word);
        previous = &word;
    }
}

}  // namespace

bool isCjk(char16_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

std::vector<Fragment> buildFragments(std::vector<PageWord> words) {
    std::erase_if(words, [](const PageWord& word) { return word.text.empty(); });
    dropLineNumbers(words);
    std::vector<Row> rows = buildRows(words);
    std::vector<double> common(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index)
        common[index] = commonSize(rows[index]);
    mergeRaisedRows(rows, common);
    std::erase_if(rows, [](const Row& row) { return row.words.empty(); });
    std::vector<Fragment> fragments;
    for (std::size_t index = 0; index < rows.size(); ++index)
        splitRow(rows[index], index, fragments);
    for (Fragment& fragment : fragments) {
        while (!fragment.text.empty() && fragment.text.back() == u' ') fragment.text.pop_back();
    }
    std::erase_if(fragments, [](const Fragment& fragment) { return fragment.text.empty(); });
    return fragments;
}

}  // namespace zunvelo::decode::layout
