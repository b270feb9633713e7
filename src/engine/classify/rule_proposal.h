#pragma once
// Proposes a rule from example lines: the user marks lines of one kind (and, in later
// rounds, lines that are not of it), and gets an anchored pattern that takes the marked
// lines, none of the excluded ones, and as few other lines of the text as it can.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zunvelo::engine {

struct RuleProposal {
    // Empty when no pattern takes every marked line and none of the excluded ones.
    std::u16string pattern;
    // The 0-based indices of the lines the pattern takes, marked ones included.
    std::vector<std::size_t> taken;
};

// `lines` are the text's lines without their line ends; `marked` and `excluded` index
// into them (out-of-range indices are ignored). Candidates are built from what the
// marked lines share: a numbering scheme or label at their start (digits, dotted
// levels, full-width and kanji numerals, Roman numerals, "第…章", "Figure 1"), a common
// ending, their whole shape with numbers generalised, and a bound on their length.
// Words that follow a number enter a pattern only when several marked lines share them,
// so that one marked heading gives a rule for every heading of its shape, not for itself.
RuleProposal proposeRule(std::span<const std::u16string_view> lines,
                         std::span<const std::size_t> marked,
                         std::span<const std::size_t> excluded);

// The lines of a text as they are numbered for the user: every carriage return, line
// feed or pair of the two ends one, empty lines included, up to the first NUL.
std::vector<std::u16string_view> splitInputLines(std::u16string_view text);

}  // namespace zunvelo::engine
