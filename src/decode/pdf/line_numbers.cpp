// The numbers a draft prints in the margin beside its lines (the reviewers' line numbers):
// they are no text of the paper, and standing in a column's margin or in the gutter they
// would part or join its columns wrongly.

#include "decode/pdf/layout_parts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace zunvelo::decode::layout {
namespace {

std::optional<int> numberOf(const std::u16string& text) {
    if (text.empty() || text.size() > 4) return std::nullopt;
    int value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The size of most of the page's characters.
double commonSize(const std::vector<PageWord>& words) {
    std::map<long, std::size_t> sizes;
    for (const PageWord& word : words) sizes[std::lround(word.size * 2)] += word.text.size();
    const auto most = std::ranges::max_element(
        sizes, [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == sizes.end() ? 0 : double(most->first) / 2;
}

// Words by their tops, to find those beside a word.
class ByTop {
public:
    explicit ByTop(const std::vector<PageWord>& words) : m_words(words), m_order(words.size()) {
        for (std::size_t index = 0; index < m_order.size(); ++index) m_order[index] = index;
        std::ranges::sort(m_order,
                          [&](std::size_t a, std::size_t b) { return words[a].y0 < words[b].y0; });
        for (const PageWord& word : words) m_tallest = std::max(m_tallest, word.y1 - word.y0);
    }

    // Whether another word of the same height starts within `room` after it: a footnote's
    // mark has its text right after it, a line number stands apart from the line it
    // numbers (but may come close to the end of a line in the column on its left).
    bool hasTextAfter(std::size_t index, double room) const {
        const PageWord& word = m_words[index];
        auto at = std::ranges::lower_bound(m_order, word.y0 - m_tallest, {},
                                           [&](std::size_t k) { return m_words[k].y0; });
        for (; at != m_order.end() && m_words[*at].y0 < word.y1; ++at) {
            const PageWord& other = m_words[*at];
            if (*at == index || other.y1 <= word.y0) continue;
            if (other.x0 >= word.x1 - 0.1 && other.x0 - word.x1 < room) return true;
        }
        return false;
    }

private:
    const std::vector<PageWord>& m_words;
    std::vector<std::size_t> m_order;
    double m_tallest = 0;
};

}  // namespace

void dropLineNumbers(std::vector<PageWord>& words) {
    constexpr std::size_t kFewest = 3;
    const double body = commonSize(words);
    // Numbers set smaller than the text, one above the other with their right edges in
    // line, counting up down the page.
    std::map<long, std::vector<std::size_t>> byRightEdge;
    for (std::size_t index = 0; index < words.size(); ++index) {
        const PageWord& word = words[index];
        if (word.size < 0.9 * body && numberOf(word.text))
            byRightEdge[std::lround(word.x1)].push_back(index);
    }
    std::vector<bool> drop(words.size(), false);
    std::optional<ByTop> byTop;
    for (auto& [edge, members] : byRightEdge) {
        if (members.size() < kFewest) continue;
        std::ranges::sort(members, [&](std::size_t a, std::size_t b) {
            return words[a].baseline < words[b].baseline;
        });
        bool counting = true;
        for (std::size_t k = 1; k < members.size() && counting; ++k) {
            const PageWord& above = words[members[k - 1]];
            const PageWord& below = words[members[k]];
            counting = below.baseline - above.baseline > 0.5 * above.size &&
                       *numberOf(below.text) > *numberOf(above.text);
        }
        if (!counting) continue;
        if (!byTop) byTop.emplace(words);
        if (std::ranges::any_of(
                members, [&](std::size_t index) { return byTop->hasTextAfter(index, 0.5 * body); }))
            continue;
        for (const std::size_t index : members) drop[index] = true;
    }
    std::size_t at = 0;
    std::erase_if(words, [&](const PageWord&) { return drop[at++]; });
}

}  // namespace zunvelo::decode::layout
