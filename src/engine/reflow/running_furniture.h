#pragma once
// The running furniture of a paginated text that no rule takes: bare page numbers, and
// short lines that come back at the top or the foot of several pages (running headers and
// footers). Each becomes an element of its own instead of being glued into the text. A
// line is furniture only where the text shows its pages: by page breaks or form feeds, or
// by page numbers that count up; running text is never taken for it.

#include "engine/element_kind.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zunvelo::engine {

class RunningFurniture {
public:
    // The lines learned from now on are on the next page.
    void startPage();
    // Learns the text's lines in order, each with its index among the text's lines. The
    // text stays alive until settle().
    void learnLine(std::size_t lineIndex, std::u16string_view line, std::size_t width);
    // Decides, from everything learned, which lines are furniture: in a text with pages,
    // page numbers and lines that come back at the top or foot of several pages; in one
    // without, only page numbers that count up from page to page.
    void settle();

    // Header or Footer for a line that is furniture. A pass asks in the order of the
    // indexes, keeping its place `at`, which starts as firstAtOrAfter() its first line.
    std::optional<ElementKind> kindOf(std::size_t lineIndex, std::size_t& at) const;
    std::size_t firstAtOrAfter(std::size_t lineIndex) const;

    // A page number alone: "12", "- 12 -", "Page 12", "12 / 30".
    static bool isPageNumber(std::u16string_view line);
    // Its number: 12 for all of those.
    static std::optional<unsigned> pageNumberOf(std::u16string_view line);

private:
    struct Candidate {
        std::size_t line = 0;
        std::uint64_t key = 0;  // the line with its digits and spacing left out of account
        std::size_t page = 0;
        bool top = false;
        bool bottom = false;
        bool pageNumber = false;
        unsigned number = 0;  // a page number's
        std::optional<ElementKind> kind;
    };

    struct Pending {
        std::size_t line = 0;
        std::u16string_view text;
        std::size_t width = 0;
        bool top = false;
    };
    // How many lines at a page's top and foot may hold its furniture.
    static constexpr std::size_t kEdgeLines = 2;

    void consider(const Pending& pending, bool bottom);
    void endPage();
    void markCountingPageNumbers();

    std::vector<Candidate> m_candidates;  // in the order of their lines
    std::size_t m_page = 0;
    std::size_t m_linesOnPage = 0;
    std::array<Pending, kEdgeLines> m_last{};  // the page's last lines so far
    std::size_t m_waiting = 0;                 // how many of m_last hold one
};

}  // namespace zunvelo::engine
