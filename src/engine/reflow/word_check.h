#pragma once
// Whether a word is a word of the language: the engine asks it when a hyphen at a line's
// end may only have split a word. Tests give it a small list; runs give it a dictionary.

#include <string_view>

namespace zunvelo::engine {

class WordCheck {
public:
    virtual ~WordCheck() = default;
    // `word` holds letters only, in the case the text has them.
    virtual bool isWord(std::u16string_view word) const = 0;
};

}  // namespace zunvelo::engine
