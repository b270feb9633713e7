#pragma once

#include "engine/element_kind.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zunvelo::engine {

// One element of the formatted text. No kind marks text that no rule took and, after
// sentence splitting, every sentence of an element but the first.
struct ElementRecord {
    std::optional<ElementKind> kind;
    std::u16string text;

    friend bool operator==(const ElementRecord&, const ElementRecord&) = default;
};

using ElementList = std::vector<ElementRecord>;

// The tag code the extended output writes before the text; empty for none.
inline std::u16string_view tagOf(const ElementRecord& record) {
    return record.kind ? kindInfo(*record.kind).tag : std::u16string_view();
}

}  // namespace zunvelo::engine
