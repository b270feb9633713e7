#pragma once

#include <optional>

namespace zunvelo::engine {

// Two ways of joining the lines that no rule takes, beyond the plain join. Both off keeps
// the formatted bytes exactly as the plain join gives them.
struct ReflowOptions {
    // Also end an element where the text itself shows a paragraph end (empty lines, a
    // short last line, an indented or listed first line), and give running headers,
    // footers and bare page numbers elements of their own.
    bool keepParagraphs = false;
    // Join Latin-script words as words: a space between two joined words, a hyphen that
    // only split a word taken out; Japanese is joined as before.
    bool latinWords = false;
    // Take out the spaces between two Japanese characters of a line, which PDF text
    // extractors often leave. Unset: with Latin words, as it always was; the run settles
    // it by where the text came from (TextOrigin).
    std::optional<bool> joinJapaneseSpaces{};

    bool joinsJapaneseSpaces() const { return joinJapaneseSpaces.value_or(latinWords); }

    friend bool operator==(const ReflowOptions&, const ReflowOptions&) = default;
};

}  // namespace zunvelo::engine
