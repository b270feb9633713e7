#pragma once
// Which code page automatic recognition (50001) reads a file with, from the page of its
// byte-order mark and the detection's candidates, likeliest first.

#include <span>

namespace zunvelo::decode {

inline constexpr int kPreferredCodePage = 932;  // Japanese Shift-JIS: our users' likeliest text
inline constexpr int kNoCandidateCodePage = 1200;

// A mark decides; else no candidate gives 1200; else 932 if any candidate names it; else
// the first candidate. `markCodePage` is 50001 when the file has no mark.
int chooseAutomaticCodePage(int markCodePage, std::span<const int> candidates);

}  // namespace zunvelo::decode
