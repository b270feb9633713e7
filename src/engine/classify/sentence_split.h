#pragma once
// Cuts every record of the ElementList into the pieces that the Sentence rule matches.

#include "engine/classify/rule_set.h"
#include "engine/classify/search_error.h"
#include "engine/element_record.h"
#include "engine/line_fate.h"
#include "engine/stop_check.h"

#include <optional>

namespace zunvelo::engine {

// Linear in the size of the list: the new list is built in one pass. A zero-length
// match cuts nothing; the search resumes one character after it. `check`, when given, is
// asked now and then and may throw StopRequested, leaving the list as it was. `fates`,
// when given, have their elements moved on to the sentence that holds each line's start.
// A long list is searched on up to `workers` threads (one when fates are kept), with
// the same list and the same error as from one.
std::optional<SearchError> splitSentences(ElementList& list, const Rule& sentenceRule,
                                          const StopCheck* check = nullptr,
                                          LineFates* fates = nullptr, unsigned workers = 1);

}  // namespace zunvelo::engine
