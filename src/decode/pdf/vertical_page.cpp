#include "decode/pdf/layout_parts.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zunvelo::decode {
namespace {

// The vertical forms of Japanese punctuation that a vertical page draws, as the
// characters they stand for: the text is the same whichever way it was set.
char16_t horizontalForm(char16_t c) {
    constexpr std::array<char16_t, 10> kSmall{u'，', u'、', u'。', u'：', u'；',
                                              u'！', u'？', u'〖', u'〗', u'…'};
    constexpr std::array<char16_t, 21> kCompatibility{
        u'‥',  u'—',  u'–',  u'_',  u'_',  u'（', u'）', u'｛', u'｝', u'〔', u'〕',
        u'【', u'】', u'《', u'》', u'〈', u'〉', u'「', u'」', u'『', u'』'};
    if (c >= 0xFE10 && c <= 0xFE19) return kSmall[c - 0xFE10];
    if (c >= 0xFE30 && c <= 0xFE44) return kCompatibility[c - 0xFE30];
    return c;
}

}  // namespace

bool looksVertical(const std::vector<PageWord>& words) {
    // Characters stacked one under the other, as a vertical line draws them when its
    // font does not say it is vertical; a horizontal line's characters stand in words.
    std::vector<const PageWord*> sorted;
    std::size_t across = 0;
    for (const PageWord& word : words) {
        if (word.text.size() == 1 && layout::isCjk(word.text.front()))
            sorted.push_back(&word);
        else
            across += word.text.size();
    }
    std::ranges::sort(sorted, [](const PageWord* a, const PageWord* b) {
        return std::lround(a->x0) != std::lround(b->x0) ? a->x0 < b->x0 : a->y0 < b->y0;
    });
    std::size_t stacked = 0;
    for (std::size_t k = 1; k < sorted.size(); ++k) {
        const PageWord& above = *sorted[k - 1];
        const PageWord& below = *sorted[k];
        const double gap = below.y0 - above.y1;
        if (std::abs(below.x0 - above.x0) < 0.3 * below.size && gap > -0.2 * below.size &&
            gap < 0.6 * below.size)
            ++stacked;
    }
    return stacked >= 20 && stacked > 2 * across;
}

void turnVertical(std::vector<PageWord>& words, PageSize& size) {
    for (PageWord& word : words) {
        const PageWord upright = word;
        word.x0 = upright.y0;
        word.x1 = upright.y1;
        word.y0 = size.width - upright.x1;
        word.y1 = size.width - upright.x0;
        word.baseline = size.width - (upright.x0 + upright.x1) / 2 + upright.size / 2;
        for (char16_t& c : word.text) c = horizontalForm(c);
    }
    std::swap(size.width, size.height);
}

}  // namespace zunvelo::decode
