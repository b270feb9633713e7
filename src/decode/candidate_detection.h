#pragma once
// Candidate code pages for a window of bytes, in four steps: UTF-16 by NUL parity, UTF-8 by
// validity, plain ASCII without escape sequences (also read as 932), else uchardet's guess
// (for a window under 64 bytes, a Japanese page that reads it cleanly first). Chosen by measurement
// on real samples: passing every charset a detector scores on to the "prefer 932" rule was often
// wrong, as detectors list Shift_JIS at low confidence for most UTF-8 text.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zunvelo::decode {

std::optional<std::vector<int>> detectCandidateCodePages(std::span<const std::byte> window);

// 1200 when the window's NUL bytes show UTF-16 little-endian convincingly: at least two,
// more than twice as many at odd offsets as at even ones, at odd offsets in at least one
// code unit of 32, and the window reads as UTF-16 without a fault. 1201 for the reverse;
// else 0, and detection goes on as for any other bytes.
int unicodeByNulParity(std::span<const std::byte> window);

// uchardet's verdict alone, as a code page of the list; std::nullopt when it could not run,
// 0 when it has no answer or names a charset without a page in the list.
std::optional<int> guessWithUchardet(std::span<const std::byte> bytes);

// The code page of a uchardet charset name, 0 when the list has none.
int codePageOfCharsetName(std::string_view name);

}  // namespace zunvelo::decode
