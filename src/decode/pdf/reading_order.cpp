#include "decode/pdf/layout_parts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace zunvelo::decode::layout {
namespace {

// Parts a region into columns where a gutter runs through its whole height, and into
// bands where nothing of it crosses a height; bands that keep the columns of the band
// above them go on as one region, so that two columns with a gap at the same height are
// still read one after the other.
class Cutter {
public:
    explicit Cutter(std::vector<Fragment>& fragments) : m_fragments(fragments) {
        double sizes = 0;
        for (const Fragment& fragment : fragments) sizes += fragment.size;
        m_size = fragments.empty() ? 10 : std::max(1.0, sizes / double(fragments.size()));
        // Room enough for a few cuts through every fragment, then plain order.
        m_budget = 64 * (fragments.size() + 16);
    }

    std::vector<Fragment> run() {
        std::vector<std::size_t> all(m_fragments.size());
        for (std::size_t index = 0; index < all.size(); ++index) all[index] = index;
        cut(std::move(all), 0, 0);
        std::vector<Fragment> ordered;
        ordered.reserve(m_order.size());
        for (const std::size_t index : m_order) ordered.push_back(std::move(m_fragments[index]));
        return ordered;
    }

private:
    struct Gap {
        double from = 0;
        double to = 0;
    };

    const Fragment& at(std::size_t index) const { return m_fragments[index]; }

    // The gaps between the fragments' horizontal extents, left to right.
    std::vector<Gap> gutters(std::vector<std::size_t>& items) const {
        std::ranges::sort(items, [&](std::size_t a, std::size_t b) { return at(a).x0 < at(b).x0; });
        std::vector<Gap> gaps;
        double reach = at(items.front()).x1;
        for (const std::size_t index : items) {
            if (at(index).x0 - reach >= 0.5 * m_size) gaps.push_back({reach, at(index).x0});
            reach = std::max(reach, at(index).x1);
        }
        return gaps;
    }

    // A side holds running text when some of its lines fill most of its width: the cells
    // of a table are short and ragged. Short labels standing wholly left of the longer
    // lines (a list's terms, numbers in the margin) do not widen it.
    bool holdsText(const std::vector<std::size_t>& side) const {
        constexpr std::size_t kLong = 10;
        double textX0 = std::numeric_limits<double>::max();
        for (const std::size_t index : side)
            if (at(index).chars >= kLong) textX0 = std::min(textX0, at(index).x0);
        double x0 = textX0;
        double x1 = at(side.front()).x1;
        for (const std::size_t index : side) {
            if (at(index).chars < kLong && at(index).x1 <= textX0) continue;
            x0 = std::min(x0, at(index).x0);
            x1 = std::max(x1, at(index).x1);
        }
        std::size_t wide = 0;
        for (const std::size_t index : side) {
            const Fragment& fragment = at(index);
            if (fragment.chars >= kLong && fragment.x1 - fragment.x0 >= 0.6 * (x1 - x0)) ++wide;
        }
        return wide >= std::max<std::size_t>(1, std::min<std::size_t>(3, side.size() / 4));
    }

    bool cutColumns(std::vector<std::size_t>& items, int depth) {
        std::vector<Gap> gaps = gutters(items);
        std::ranges::sort(gaps,
                          [](const Gap& a, const Gap& b) { return a.to - a.from > b.to - b.from; });
        for (const Gap& gap : gaps) {
            std::vector<std::size_t> left;
            std::vector<std::size_t> right;
            for (const std::size_t index : items)
                (at(index).x1 <= gap.from ? left : right).push_back(index);
            if (!holdsText(left) || !holdsText(right)) continue;
            cut(std::move(left), ++m_lastColumn, depth + 1);
            cut(std::move(right), ++m_lastColumn, depth + 1);
            return true;
        }
        return false;
    }

    struct Band {
        std::vector<std::size_t> items;
        double x0 = 0;
        double x1 = 0;
    };

    std::vector<Band> bands(std::vector<std::size_t>& items) const {
        std::ranges::sort(items, [&](std::size_t a, std::size_t b) { return at(a).y0 < at(b).y0; });
        std::vector<Band> out;
        double reach = 0;
        for (const std::size_t index : items) {
            const Fragment& fragment = at(index);
            if (out.empty() || fragment.y0 > reach) {
                out.push_back({{}, fragment.x0, fragment.x1});
                reach = fragment.y1;
            }
            out.back().items.push_back(index);
            out.back().x0 = std::min(out.back().x0, fragment.x0);
            out.back().x1 = std::max(out.back().x1, fragment.x1);
            reach = std::max(reach, fragment.y1);
        }
        return out;
    }

    // Bands in groups: a band joins the group above while it keeps a gutter of that group
    // or stands wholly on one side of it.
    std::vector<std::vector<std::size_t>> groups(std::vector<Band> list) {
        std::vector<std::vector<std::size_t>> out;
        std::vector<Gap> shared;
        for (Band& band : list) {
            m_budget -= std::min(m_budget, band.items.size());
            std::vector<Gap> own = band.items.size() > 1 ? gutters(band.items) : std::vector<Gap>{};
            std::vector<Gap> kept;
            for (const Gap& a : shared)
                for (const Gap& b : own)
                    if (std::min(a.to, b.to) - std::max(a.from, b.from) >= 0.3 * m_size)
                        kept.push_back({std::max(a.from, b.from), std::min(a.to, b.to)});
            // A page number set in the middle stands within the gutter, on neither side.
            const bool beside = own.empty() && std::ranges::any_of(shared, [&](const Gap& gap) {
                                    const bool within = band.x0 >= gap.from && band.x1 <= gap.to;
                                    return !within && (band.x1 <= gap.to || band.x0 >= gap.from);
                                });
            if (!out.empty() && (!kept.empty() || beside)) {
                if (!kept.empty()) shared = std::move(kept);
            } else {
                out.emplace_back();
                shared = std::move(own);
            }
            out.back().insert(out.back().end(), band.items.begin(), band.items.end());
        }
        return out;
    }

    void leaf(std::vector<std::size_t>& items, std::size_t column) {
        std::ranges::sort(items, [&](std::size_t a, std::size_t b) {
            return at(a).row != at(b).row ? at(a).row < at(b).row : at(a).x0 < at(b).x0;
        });
        for (const std::size_t index : items) {
            m_fragments[index].column = column;
            m_order.push_back(index);
        }
    }

    void cut(std::vector<std::size_t> items, std::size_t column, int depth) {
        constexpr int kDeepest = 48;
        m_budget -= std::min(m_budget, items.size());
        if (items.size() <= 1 || depth > kDeepest || m_budget == 0) return leaf(items, column);
        if (cutColumns(items, depth)) return;
        std::vector<Band> list = bands(items);
        if (list.size() <= 1) return leaf(items, column);
        std::vector<std::vector<std::size_t>> parts = groups(list);
        if (parts.size() <= 1) {
            // The bands kept a gutter from one to the next, yet no gutter runs through them
            // all (a wide table above two columns shares a gap with their gutter): each
            // band is read on its own, its columns one after the other.
            for (Band& band : list) cut(std::move(band.items), column, depth + 1);
            return;
        }
        for (std::vector<std::size_t>& part : parts) cut(std::move(part), column, depth + 1);
    }

    std::vector<Fragment>& m_fragments;
    std::vector<std::size_t> m_order;
    std::size_t m_lastColumn = 0;
    std::size_t m_budget = 0;
    double m_size = 10;
};

}  // namespace

std::vector<Fragment> readingOrder(std::vector<Fragment> fragments) {
    if (fragments.empty()) return fragments;
    Cutter cutter(fragments);
    return cutter.run();
}

}  // namespace zunvelo::decode::layout
