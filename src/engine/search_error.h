#pragma once

#include "engine/element_kind.h"

#include <string>

namespace zunvelo {

// The regular-expression library gave up while searching (a pattern too complex for
// the subject): the run of that file fails and nothing is written for it.
struct SearchError {
    ElementKind kind;
    std::string message;  // UTF-8, names the kind
};

}  // namespace zunvelo
