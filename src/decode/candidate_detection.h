#pragma once
// Candidate code pages for a window of bytes, in steps: UTF-16 by NUL parity, UTF-8 by
// validity, HZ, plain ASCII without escape sequences (also read as 932), UTF-16 of CJK text
// without NULs, for a window under 64 bytes a Japanese page that reads it cleanly (unless it
// reads as Chinese), else uchardet's verdict. A verdict that the bytes contradict gives way
// to ICU's detector; a European verdict or none gives way to a Japanese page whose clean
// reading holds kana; a single-byte verdict to the rival page of its script that the bytes
// show (C1 bytes, Ukrainian letters, more letters). Chosen by measurement on real text
// (bench/detection-eval.py): passing every charset a detector scores on to the "prefer 932"
// rule was often wrong, as detectors list Shift_JIS at low confidence for most UTF-8 text,
// and on short windows they often name a Western page for Japanese.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zunvelo::decode {

std::optional<std::vector<int>> detectCandidateCodePages(std::span<const std::byte> window);

// KOI8-U for a window that uchardet names KOI8-R (20866) and that holds letters of
// Ukrainian (where KOI8-R has box drawing) and no other box drawing; else `guess`.
int withUkrainianLetters(int guess, std::span<const std::byte> window);

// A single-byte page's rival that detectors often name instead of it (a DOS or Mac page for
// the Windows page, ISO 8859-7 for windows-1253...) when the rival's reading of the whole
// window holds more letters and fewer undefined bytes; else `guess`.
int withMostLetters(int guess, std::span<const std::byte> window);

// uchardet's verdict alone, as a code page of the list; std::nullopt when it could not run,
// 0 when it has no answer or names a charset without a page in the list.
std::optional<int> guessWithUchardet(std::span<const std::byte> bytes);

// The code page of a uchardet charset name, 0 when the list has none.
int codePageOfCharsetName(std::string_view name);

}  // namespace zunvelo::decode
