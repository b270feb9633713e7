#pragma once

#include <stdexcept>

namespace zunvelo::engine {

// A search gave up on its subject: it used up its allowance of steps, or the
// regular-expression library reached a bound of its own (states tried, backtracking
// memory). U16Searcher throws it; the run turns it into a SearchError.
class SearchTooComplex : public std::runtime_error {
public:
    SearchTooComplex() : std::runtime_error("the pattern is too complex for this text") {}
};

}  // namespace zunvelo::engine
