#pragma once

#include "engine/element_kind.h"

#include <exception>
#include <string>
#include <string_view>

namespace zunvelo::engine {

// The regular-expression library gave up while searching (a pattern too complex for
// the subject): the run of that file fails and nothing is written for it.
struct SearchError {
    ElementKind kind;
    std::string message;  // UTF-8, names the kind
};

// The error for a search of `kind` that threw `error` in `where` ("line 3", "element 2"):
// "Kind: the pattern is too complex for this text (line 3)" when the search gave up on
// its subject, the library's own words otherwise.
SearchError searchErrorFor(ElementKind kind, std::string_view where, const std::exception& error);

}  // namespace zunvelo::engine
