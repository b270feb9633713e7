#pragma once
// UTF-16 without a byte order mark, told from the shape of its bytes: where its NULs fall,
// the C0 controls its letters' high bytes give, or the code units of CJK text.

#include <cstddef>
#include <span>

namespace zunvelo::decode {

// 1200 when the window's NUL bytes show UTF-16 little-endian convincingly: at least two,
// more than twice as many at odd offsets as at even ones, at odd offsets in at least one
// code unit of 32, and the window reads as UTF-16 without a fault. 1201 for the reverse;
// else 0, and detection goes on as for any other bytes.
int unicodeByNulParity(std::span<const std::byte> window);

// 1200 or 1201 for UTF-16 without NUL bytes: Chinese or Japanese text whose characters
// are all ideographs, kana and full-width punctuation. The window must read in that byte
// order without a fault, nine code units in ten must fall in the ranges of such text, and
// one in 64 must be kana, CJK punctuation or a full-width form, which text in a legacy
// page read as UTF-16 gives only for a '0' byte at the right offset. Little-endian, 19
// units in 20 being ideographs is enough. A window that a Japanese page reads with kana
// (japanesePageWithKana) is not UTF-16. Else 0.
int unicodeByCjkUnits(std::span<const std::byte> window);

// 1200 or 1201 for UTF-16 without NUL bytes whose letters lie between U+0100 and U+1FFF
// (Greek, Cyrillic, Hebrew, Arabic...): one code unit in four or more has a C0 control
// other than the ones text holds as its high byte, the other bytes hold far fewer,
// and the window reads in that byte order without a fault. Text in a legacy page never
// holds those controls. Else 0.
int unicodeByControlBytes(std::span<const std::byte> window);

}  // namespace zunvelo::decode
