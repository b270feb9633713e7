#pragma once
// Cuts every record of the ElementList into the pieces that the Sentence rule matches.

#include "engine/element_record.h"
#include "engine/rule_set.h"
#include "engine/search_error.h"

#include <optional>

namespace zunvelo {

// Linear in the size of the list: the new list is built in one pass. A zero-length
// match cuts nothing; the search resumes one character after it.
std::optional<SearchError> splitSentences(ElementList& list, const Rule& sentenceRule);

}  // namespace zunvelo
