/*
 * The order of the tests is the rule: with no mark, candidates {1252, 932} give 932, and front()
 * is reached only with a non-empty list.
 */
#include "decode/code_page_choice.h"

#include "decode/code_page_list.h"

#include <algorithm>

namespace zunvelo::decode {

int chooseAutomaticCodePage(int markCodePage, std::span<const int> candidates) {
    if (markCodePage != kAutomaticCodePage) return markCodePage;
    if (candidates.empty()) return kNoCandidateCodePage;
    if (std::ranges::find(candidates, kPreferredCodePage) != candidates.end())
        return kPreferredCodePage;
    return candidates.front();
}

}  // namespace zunvelo::decode
