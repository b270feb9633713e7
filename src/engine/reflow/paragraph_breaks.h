#pragma once
// Where the running text shows a paragraph end between two lines that no rule took. The
// measures come from the text itself: its full line width is a high percentile of its
// line widths and its usual indent the most common one, so that narrow columns, wide
// pages, Japanese and English all find their own.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace zunvelo::engine {

class ParagraphBreaks {
public:
    // Measures one line of the text; every line is learned before settle(). Widths are
    // LineMeasure::width, measured once per line by the caller.
    void learnLine(std::u16string_view line, std::size_t width);
    // Adds what another learned, from another chunk of the same text.
    void add(const ParagraphBreaks& other);
    // Derives the widths and the indent from the lines learned.
    void settle();

    // Why an element ends after `line`: it ends a sentence or is a numbered heading and
    // falls clearly short of the full width, or it is much shorter than the full width.
    // `endsSentence` is endsSentence(line), which the caller keeps for the next line.
    bool endsAfter(std::u16string_view line, std::size_t width, bool endsSentence) const;
    // Why an element starts at `line`: an ideographic space, a bullet, a list number after
    // a sentence's or a clause's end, an
    // indent deeper than the usual one; or `line` is a numbered heading, or a short one
    // after a sentence's end.
    // `previousEndsSentence` is endsSentence(previous).
    bool startsAt(std::u16string_view line, std::size_t width, std::u16string_view previous,
                  bool previousEndsSentence) const;
    // Whether empty lines after the previous line end the element: not when it is a full
    // line that ends no sentence.
    bool endsAtEmptyLines(std::size_t previousWidth, bool previousEndsSentence) const;

    // "1.11 Past and present", "2 NOTES": numbered, short, ending no sentence.
    bool isNumberedHeading(std::u16string_view line, std::size_t width) const;

    std::size_t fullWidth() const { return m_fullWidth; }

    // The width of a line's indent.
    static std::size_t indentWidth(std::u16string_view line);
    static bool endsSentence(std::u16string_view line);
    static bool endsClause(std::u16string_view line);  // ":" or ";"

private:
    static constexpr std::size_t kWidestCounted = 1024;  // wider lines count as this wide

    std::vector<std::size_t> m_widths = std::vector<std::size_t>(kWidestCounted + 1);
    std::vector<std::size_t> m_indents = std::vector<std::size_t>(kWidestCounted + 1);
    std::size_t m_fullWidth = 0;
    std::size_t m_shortBelow = 0;  // a sentence's last line this narrow ends a paragraph
    std::size_t m_muchShorterBelow = 0;
    std::size_t m_usualIndent = 0;
};

}  // namespace zunvelo::engine
