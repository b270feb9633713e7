#pragma once
// The Auto-Select entries (50932, 50936, 50949, 50950, 51251, 51253, 51256) detect among
// the pages of one language and convert with what they found.

#include <cstddef>
#include <span>

namespace zunvelo::decode {

bool isLanguageAutoSelect(int codePage);

// The page of the entry's language that `window` (the file's first bytes) reads best in.
int chooseWithinLanguage(int autoSelectCodePage, std::span<const std::byte> window);

// The first Japanese page, in the order of the Japanese entry's trials, that reads the
// window without a fault; 0 when none does.
int japanesePageReadingCleanly(std::span<const std::byte> window);

// Whether `codePage`, one of the CJK pages the Auto-Select entries try, reads the window
// without a fault or a private use character; true for any other page, which this cannot
// judge.
bool cjkPageReadsCleanly(int codePage, std::span<const std::byte> window);

// EUC-JP or 932 when that page reads the window without a fault or a private use
// character, at least one in five of the characters it reads beyond ASCII are kana, and
// one kana in four follows another; 0 otherwise. Kana set Japanese apart
// from Chinese, which read as a Japanese page gives ideographs, and from Western and
// Cyrillic text, which gives ideographs, half-width katakana or faults.
int japanesePageWithKana(std::span<const std::byte> window);

// 52936 when the window holds "~{" and reads as HZ without a fault, with at least one
// character beyond ASCII; 0 otherwise.
int hzReadingCleanly(std::span<const std::byte> window);

// For a window that `japanesePage` reads cleanly, but without kana and with characters that
// Chinese text read as that page gives (half-width katakana in 932, kanji of JIS level 2 in
// EUC-JP), and whose bytes from 80 up mostly stand next to another as in CJK text (unlike
// the accented letters of European text): the Chinese page that reads it cleanly
// (uchardet's, else Big5 when the window has Big5's low trail bytes, else GBK). Else
// `japanesePage`.
int chineseOverKanji(std::span<const std::byte> window, int japanesePage);

}  // namespace zunvelo::decode
