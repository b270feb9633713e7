#pragma once

#include <string>
#include <vector>

namespace zunvelo {

// One element of the formatted text. An empty tag marks text that no rule took and,
// after sentence splitting, every sentence of an element but the first.
struct ElementRecord {
    std::u16string tag;
    std::u16string text;

    friend bool operator==(const ElementRecord&, const ElementRecord&) = default;
};

using ElementList = std::vector<ElementRecord>;

}  // namespace zunvelo
