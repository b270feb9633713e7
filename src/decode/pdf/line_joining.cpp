/*
 * Turns a page's words into lines with their roles, and holds the entry point that runs the layout
 * steps in order. Fragments arrive in reading order, and neighbours that share a row and a column
 * become one line. Once the lines exist, a second pass measures each against its column: indent,
 * room at the right, room above, and where the column starts or ends. The roles are assigned last
 * because they are judged by these measures.
 */
#include "decode/pdf/layout_parts.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace zunvelo::decode::layout {
namespace {

// The most common of the values, rounded to whole points; `fallback` when none repeats.
double commonValue(const std::vector<double>& values, double fallback) {
    // The map runs upwards and a later value must beat the count, so the smaller value wins a tie.
    // Lefts of 71.8, 72.2 and 90 give 72.
    std::map<long, int> counts;
    for (const double value : values) ++counts[std::lround(value)];
    long best = 0;
    int bestCount = 0;
    for (const auto& [value, count] : counts) {
        if (count > bestCount) {
            best = value;
            bestCount = count;
        }
    }
    return bestCount >= 2 ? double(best) : fallback;
}

void setColumnFacts(PageLines& lines) {
    std::map<std::uint32_t, std::vector<std::size_t>> columns;
    for (std::size_t index = 0; index < lines.size(); ++index)
        columns[lines[index].column].push_back(index);
    for (const auto& [column, members] : columns) {
        std::vector<double> lefts;
        std::vector<double> rights;
        std::vector<double> pitches;
        double minLeft = lines[members.front()].x0;
        double maxRight = lines[members.front()].x1;
        for (std::size_t k = 0; k < members.size(); ++k) {
            const PageLine& line = lines[members[k]];
            lefts.push_back(line.x0);
            rights.push_back(line.x1);
            minLeft = std::min(minLeft, line.x0);
            maxRight = std::max(maxRight, line.x1);
            // Members are indices into the reading order. A break in them means another column's
            // lines came between, so that distance is no line pitch.
            if (k > 0 && members[k - 1] + 1 == members[k]) {
                const double pitch = line.baseline - lines[members[k - 1]].baseline;
                if (pitch > 0.5 * line.size && pitch < 3 * line.size) pitches.push_back(pitch);
            }
        }
        // The left edge stays within half a point of the leftmost line, even when most lines are
        // indented: with a minimum of 72 and a common 90 it is 72.5, and a line at 90 gets an
        // indent of 17.5. The right edge follows the common value, so a line running past it gets
        // a gap of 0. The + 1 keeps the column's width above zero.
        const double left = std::min(commonValue(lefts, minLeft), minLeft + 0.5);
        const double right = std::max(commonValue(rights, maxRight), left + 1);
        double pitch = 0;
        if (!pitches.empty()) {
            // The median, so that a few wide gaps between paragraphs do not stretch the pitch;
            // nth_element puts just this one place in order.
            std::ranges::nth_element(pitches, pitches.begin() + long(pitches.size() / 2));
            pitch = pitches[pitches.size() / 2];
        }
        for (std::size_t k = 0; k < members.size(); ++k) {
            PageLine& line = lines[members[k]];
            line.indent = std::max(0.0, line.x0 - left);
            line.rightGap = std::max(0.0, right - line.x1);
            const bool follows = k > 0 && members[k - 1] + 1 == members[k];
            line.columnStart = !follows;
            // Extra room in units of the pitch: baselines 18 apart at a pitch of 12 give 0.5.
            // Where no pitch or no line above is known, -1 stays below the thresholds for room
            // above.
            if (follows && pitch > 0)
                line.gapAbove = (line.baseline - lines[members[k - 1]].baseline - pitch) / pitch;
            else
                line.gapAbove = -1;
            line.columnEnd = !(k + 1 < members.size() && members[k] + 1 == members[k + 1]);
        }
    }
}

}  // namespace

PageLines joinLines(const std::vector<Fragment>& fragments) {
    PageLines lines;
    std::size_t mainChars = 0;
    std::size_t chars = 0;
    std::size_t boldChars = 0;
    const Fragment* previous = nullptr;
    for (const Fragment& fragment : fragments) {
        const bool sameLine =
            previous && previous->row == fragment.row && previous->column == fragment.column;
        if (!sameLine) {
            // A line's weight is known once its last fragment is in, so it is settled when the
            // next line begins, and after the loop for the last one. Four fifths of the characters
            // must be bold: 8 of 10 pass, 7 do not.
            if (!lines.empty()) lines.back().bold = boldChars * 5 >= chars * 4;
            lines.emplace_back();
            PageLine& line = lines.back();
            line.x0 = fragment.x0;
            line.y0 = fragment.y0;
            line.y1 = fragment.y1;
            line.column = std::uint32_t(fragment.column);
            line.italic = fragment.allItalic;
            if (!fragment.allBold && fragment.boldLead <= 0xFFFF)
                line.boldLead = std::uint16_t(fragment.boldLead);
            if (!fragment.allItalic && fragment.italicLead <= 0xFFFF)
                line.italicLead = std::uint16_t(fragment.italicLead);
            mainChars = chars = boldChars = 0;
        } else {
            lines.back().text += u' ';
            ++lines.back().cells;
            lines.back().italic = lines.back().italic && fragment.allItalic;
        }
        PageLine& line = lines.back();
        line.text += fragment.text;
        line.x0 = std::min(line.x0, fragment.x0);
        line.x1 = std::max(line.x1, fragment.x1);
        line.y0 = std::min(line.y0, fragment.y0);
        line.y1 = std::max(line.y1, fragment.y1);
        // Size and baseline come from the fragment with the most characters, the first on a tie,
        // so an equation's short number does not set them.
        if (fragment.chars > mainChars) {
            mainChars = fragment.chars;
            line.size = fragment.size;
            line.baseline = fragment.baseline;
        }
        chars += fragment.chars;
        boldChars += fragment.boldChars;
        previous = &fragment;
    }
    if (!lines.empty()) lines.back().bold = boldChars * 5 >= chars * 4;
    setColumnFacts(lines);
    return lines;
}

}  // namespace zunvelo::decode::layout

namespace zunvelo::decode {

PageLines layOutPage(std::vector<PageWord> words, PageSize page, bool firstPage) {
    using namespace layout;
    PageLines lines = joinLines(readingOrder(buildFragments(std::move(words))));
    assignRoles(lines, page, firstPage);
    return lines;
}

}  // namespace zunvelo::decode
