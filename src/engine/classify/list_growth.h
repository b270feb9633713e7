#pragma once
// How the classifier grows an ElementList: the last record is the open one, which the
// lines no rule takes join; the kind that takes a line closes it.

#include "engine/element_kind.h"
#include "engine/element_record.h"
#include "engine/line_fate.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace zunvelo::engine {

// Joined lines grow a text by doubling; a closed record gives the spare room back, which
// would otherwise add up to half the size of the text. A little is left alone: copying a
// long element to save a few percent would briefly need twice its size.
void releaseSpareRoom(std::u16string& text);

// Appends a joined line to a record's text, never growing it beyond what the rest of the
// text (`unitsLeft` code units) can add.
void appendGrowing(std::u16string& text, std::u16string_view line, std::size_t unitsLeft);

// Ends the last record and opens a new empty one after it.
void closeRecord(ElementList& list);

// What the kind that takes a line does to the list: a paragraph's end joins the open
// record and closes it as a paragraph; any other kind closes the open record (unless it
// is empty) and takes the line as a record of its own. `unitsLeft` as for appendGrowing().
// Returns where the line went.
ElementPlace addTakenLine(ElementList& list, std::u16string_view line, ElementKind kind,
                          std::size_t unitsLeft);

// Appends a later chunk's list to the list before it. The earlier list's open record runs
// on into the later one's first record, as it would have in one pass: it joins that
// record's front unless the record is one a rule took whole, before which it is closed
// (or dropped when empty).
void appendChunk(ElementList& list, ElementList& later);

// Frees the list, its texts shared among up to `threads` threads: a large text's list
// holds millions of them, and freeing them one by one on one thread would keep the others
// waiting at the end of the run.
void releaseList(ElementList& list, unsigned threads);

// Moves every item of `from` to the end of `to` and frees `from`. An empty `to` without
// room for them takes `from`'s buffer whole, so that a single chunk is never copied.
template <class Item>
void moveAppend(std::vector<Item>& to, std::vector<Item>& from) {
    if (to.empty() && to.capacity() < from.size())
        to.swap(from);
    else
        to.insert(to.end(), std::make_move_iterator(from.begin()),
                  std::make_move_iterator(from.end()));
    std::vector<Item>().swap(from);
}

}  // namespace zunvelo::engine
