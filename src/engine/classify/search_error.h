#pragma once

#include "engine/element_kind.h"
#include "platform/message.h"

#include <cstddef>
#include <exception>

namespace zunvelo::engine {

// The regular-expression library gave up while searching (a pattern too complex for
// the subject): the run of that file fails and nothing is written for it.
struct SearchError {
    ElementKind kind;
    platform::Message message;  // names the kind and where the search failed
};

// Where a search failed: a line of the text, or an element when sentences are split.
enum class SearchPlace { Line, Element };

// The error for a search of `kind` that threw `error` at the 1-based line or element
// `place`: "too complex" when the search gave up on its subject, with the library's own
// words otherwise.
SearchError searchErrorFor(ElementKind kind, SearchPlace where, std::size_t place,
                           const std::exception& error);

}  // namespace zunvelo::engine
