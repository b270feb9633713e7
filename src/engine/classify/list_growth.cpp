#include "engine/classify/list_growth.h"

#include "platform/ordered_work.h"

#include <algorithm>

namespace zunvelo::engine {

void releaseSpareRoom(std::u16string& text) {
    if (text.capacity() - text.size() > text.size() / 8) text.shrink_to_fit();
}

// Grows by doubling, but a text that is one long element then gets a buffer of its exact
// size instead of one up to twice as large.
void appendGrowing(std::u16string& text, std::u16string_view line, std::size_t unitsLeft) {
    const std::size_t needed = text.size() + line.size();
    if (needed <= text.capacity()) {
        text += line;
        return;
    }
    std::size_t capacity = std::max(needed, 2 * text.capacity());
    // Once everything the element can still take fits in twice the doubled size, take it
    // all now: the last copy of a long element then happens while it is at most half its
    // final size, and there is none at its end.
    const std::size_t most = text.size() + unitsLeft;
    if (most <= 2 * capacity) capacity = most;
    // A fresh string takes the capacity as asked; reserve() on this one would round it up
    // to twice the old capacity again.
    std::u16string grown;
    grown.reserve(capacity);
    grown.append(text).append(line);
    text.swap(grown);
}

void releaseList(ElementList& list, unsigned threads) {
    // Fewer records are freed at once, where starting threads would cost more.
    constexpr std::size_t kRecordsPerPart = std::size_t{1} << 16;
    const std::size_t parts = std::min<std::size_t>(threads, list.size() / kRecordsPerPart);
    if (parts > 1) {
        platform::makeChunksInOrder(
            parts, threads,
            [&](std::size_t part) {
                const std::size_t end = (part + 1) * list.size() / parts;
                for (std::size_t r = part * list.size() / parts; r < end; ++r)
                    std::u16string().swap(list[r].text);
                return part;
            },
            [](std::size_t, std::size_t) {});
    }
    ElementList().swap(list);
}

void closeRecord(ElementList& list) {
    releaseSpareRoom(list.back().text);
    list.emplace_back();
}

ElementPlace addTakenLine(ElementList& list, std::u16string_view line, ElementKind kind,
                          std::size_t unitsLeft) {
    ElementPlace place{list.size() - 1, list.back().text.size()};
    if (kind == ElementKind::Paragraph) {
        list.back().kind = ElementKind::Paragraph;
        appendGrowing(list.back().text, line, unitsLeft);
    } else {
        if (!list.back().kind && !list.back().text.empty()) closeRecord(list);
        ElementRecord& target = list.back();
        target.kind = kind;
        target.text = line;
        place = {list.size() - 1, 0};
    }
    closeRecord(list);
    return place;
}

void appendChunk(ElementList& list, ElementList& later) {
    if (list.empty()) {
        moveAppend(list, later);
        return;
    }
    ElementRecord& open = list.back();
    ElementRecord& first = later.front();
    if (!first.kind || first.kind == ElementKind::Paragraph) {
        if (!open.text.empty()) {
            std::u16string joined;
            joined.reserve(open.text.size() + first.text.size());
            joined.append(open.text).append(first.text);
            first.text.swap(joined);
        }
        list.pop_back();
    } else if (open.text.empty()) {
        list.pop_back();
    } else {
        releaseSpareRoom(open.text);
    }
    moveAppend(list, later);
}

}  // namespace zunvelo::engine
