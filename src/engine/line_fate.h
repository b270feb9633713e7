#pragma once
// What became of each input line in a run: the kind that took it, what decided that, and
// the line of the formatted text it went into. Collected only when a caller asks (the
// preview, zunvelo-cli --explain); a plain run keeps none.

#include "engine/element_kind.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zunvelo::engine {

// What decided a line's place.
enum class FateCause {
    Rule,       // the rule of its kind took it
    Paragraph,  // a paragraph end that keeping paragraphs found begins an element with it
    Page,       // a fact of the page: running furniture such as a header or a page number,
                // or what a PDF's page shows (a heading, a footnote, a caption)
    Join,       // it joins the running text of the element before it
    Empty,      // it holds nothing that reaches the formatted text
};

// Why keeping paragraphs began an element at a line.
enum class ParagraphReason {
    None,
    EmptyLines,    // empty lines stood before it
    PreviousEnds,  // the line before ended its paragraph (short, or a heading)
    LineStarts,    // the line itself begins one (an indent, a bullet, a number, ...)
};

struct LineFate {
    std::size_t line = 0;             // from 1; CR LF is one line break
    std::size_t offset = 0;           // where the line begins in the decoded text
    std::size_t length = 0;           // in UTF-16 units, without its line break
    std::optional<std::size_t> page;  // from 1, when the reader knew the pages
    std::optional<ElementKind> kind;  // the kind that took it, if any did
    FateCause by = FateCause::Empty;
    ParagraphReason reason = ParagraphReason::None;
    // The line of the formatted text (from 0) that holds the line's start; none for a
    // line that leaves no trace. While classifying it is the element's index, and
    // `elementOffset` where the line's text begins in it, for the sentence splitting.
    std::optional<std::size_t> element;
    std::size_t elementOffset = 0;
};

using LineFates = std::vector<LineFate>;

// Where a line went in the list being built: the record, and where its text begins there.
struct ElementPlace {
    std::size_t element = 0;
    std::size_t offset = 0;
};

// Every line of the text in order, empty ones included, each still of no kind and
// FateCause::Empty. `pageStarts` are where the text's pages begin, when known.
LineFates linesOf(std::u16string_view text, std::span<const std::size_t> pageStarts = {});

// The words zunvelo-cli --explain writes for them: "rule", "paragraph", "page", "join",
// "empty"; and "empty-lines", "previous-line-ends", "line-starts" (empty for None).
std::string_view causeWord(FateCause cause);
std::string_view reasonWord(ParagraphReason reason);

}  // namespace zunvelo::engine
