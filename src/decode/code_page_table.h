#pragma once
// The Windows tables of the pages that neither ICU nor glibc reads as Windows does, byte to
// UTF-16 for single bytes and lead/trail pair to UTF-16 for double-byte pages. The data is
// generated from published tables by tools/generate_code_page_tables.js.

#include "decode/conversion_result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zunvelo::decode {

struct CodePageTable {
    // The pairs one lead byte starts: `units[t - firstTrail]` for trail byte t, U+FFFD for a
    // pair the table leaves undefined.
    struct Row {
        unsigned char lead;
        unsigned char firstTrail;
        std::u16string_view units;
    };

    int codePage;
    std::u16string_view single;  // 256 units; U+FFFD for undefined bytes and lead bytes
    std::span<const Row> rows;   // by lead byte; empty for single-byte pages
    std::array<std::uint64_t, 4> trailBytes;  // bit t: some pair of the page ends in byte t
};

// All tables, by page number.
std::span<const CodePageTable> codePageTables();

const CodePageTable* findCodePageTable(int codePage);

// Appends the text of `bytes`. Each undefined byte or pair becomes one U+FFFD; a lead byte
// whose pair is undefined takes the next byte with it only when that byte can end a pair
// of the page, so a line break after a broken lead survives.
ConversionResult convertWithTable(const CodePageTable& table, std::span<const std::byte> bytes,
                                  std::u16string& text);

}  // namespace zunvelo::decode
