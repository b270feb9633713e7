#include "engine/classify/search_error.h"

#include "engine/classify/search_too_complex.h"

namespace zunvelo::engine {

SearchError searchErrorFor(ElementKind kind, std::string_view where, const std::exception& error) {
    std::string message(kindInfo(kind).name);
    if (dynamic_cast<const SearchTooComplex*>(&error) != nullptr) {
        message += ": ";
        message += error.what();
        message += " (";
        message += where;
        message += ")";
    } else {
        message += ": the pattern could not be searched in ";
        message += where;
        message += " (";
        message += error.what();
        message += ")";
    }
    return SearchError{kind, std::move(message)};
}

}  // namespace zunvelo::engine
