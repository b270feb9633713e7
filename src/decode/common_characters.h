#pragma once
// Which double-byte page a few CJK characters among ASCII are in, by the rows their
// characters fall in. Each standard sets its common characters apart: the symbol rows and
// the first level of kanji or hanzi, the kana rows, the Hangul syllables. Text in a page
// keeps to those rows; the same bytes read in another page mostly stray into its rarer
// rows or its extensions, and an accented Latin letter before an ASCII letter reads as a
// Big5 or Shift-JIS character with an ASCII trail byte.

#include <cstddef>
#include <span>

namespace zunvelo::decode {

// The first of EUC-JP, 932, 949, GBK and Big5 (Japanese first, then the pages whose common
// rows hold fewest characters, where a chance match is least likely) that reads the window
// cleanly with every character beyond ASCII in its common rows, at least one, and at most
// half of them with an ASCII trail byte; 0 when none does.
int pageOfCommonCharacters(std::span<const std::byte> window);

}  // namespace zunvelo::decode
