#pragma once
// Which kind takes a line: the first kind, in test order, that is in use and whose rule
// finds a match in it.

#include "engine/classify/rule_set.h"
#include "engine/classify/search_error.h"
#include "engine/classify/u16_search.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

namespace zunvelo::engine {

// A line that no rule takes.
inline constexpr std::uint8_t kNoKind = 0xFF;

// The index in kElementKinds of the kind that takes the line; kNoKind when none does.
// `searching` tells which kind a failed search (a std::runtime_error, SearchTooComplex
// among them) was for. Each search has its own allowance of steps, so which line fails
// does not depend on how the lines are shared out among threads.
// `shape` is subjectShape(line); the overload without it works the shape out only for a
// line that some rule's facts let through to a search.
std::uint8_t kindTakingLine(const RuleSet& rules, const UseStates& uses, U16Searcher& searcher,
                            std::u16string_view line, const SubjectShape& shape,
                            std::size_t& searching);
std::uint8_t kindTakingLine(const RuleSet& rules, const UseStates& uses, U16Searcher& searcher,
                            std::u16string_view line, std::size_t& searching);

// The error of a search of kind `searching` that gave up on the line at `offset`.
SearchError lineSearchError(std::size_t searching, std::u16string_view text, std::size_t offset,
                            const std::exception& error);

}  // namespace zunvelo::engine
