#pragma once
// Where recognition looks again when the file's first bytes did not show its code page:
// a window of 7-bit bytes says nothing (English with a long ASCII head, then an en dash or
// Japanese), and a page that reads the first bytes cleanly may not define what comes later.

#include "decode/code_page_service.h"

#include <cstddef>
#include <span>

namespace zunvelo::decode {

// The stretch of at most `windowBytes` that begins with the line of the first byte from
// 80 up after the first `windowBytes`, when those are all 7-bit; empty when they are not,
// or when the whole file is 7-bit (it keeps the choice its first bytes gave).
std::span<const std::byte> stretchAfterSevenBitWindow(std::span<const std::byte> bytes,
                                                      std::size_t windowBytes);

// Whether a page's text can be looked at stretch by stretch, cut after line feeds: not
// UTF-16, whose line feed is two bytes, nor the 7-bit pages whose escapes or shifts hold
// for the lines after them.
bool readsInStretches(int codePage);

// The first stretch of about `windowBytes`, each ending just after a line feed, in which
// `codePage` meets a sequence it does not define; empty when it meets none.
std::span<const std::byte> firstStretchWithBadSequences(std::span<const std::byte> bytes,
                                                        int codePage,
                                                        const CodePageService& service,
                                                        std::size_t windowBytes);

}  // namespace zunvelo::decode
