/*
 * Reads bytes of a single-byte or double-byte page by lookup in the page's table.
 * findCodePageTable picks the table; convertWithTable walks the bytes once and appends one UTF-16
 * unit for each byte or pair it consumes.
 */
#include "decode/code_page_table.h"

#include <algorithm>

namespace zunvelo::decode {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// One bit per byte value in four 64-bit words: byte 41 hex is bit 1 of word 1.
bool endsPairs(const CodePageTable& table, unsigned byte) {
    return (table.trailBytes[byte >> 6] >> (byte & 63u) & 1u) != 0;
}

}  // namespace

const CodePageTable* findCodePageTable(int codePage) {
    const auto tables = codePageTables();
    // The binary search needs the tables in ascending page order.
    const auto it = std::ranges::lower_bound(tables, codePage, {}, &CodePageTable::codePage);
    return it != tables.end() && it->codePage == codePage ? &*it : nullptr;
}

ConversionResult convertWithTable(const CodePageTable& table, std::span<const std::byte> bytes,
                                  std::u16string& text) {
    ConversionResult result{.opened = true};
    std::array<const CodePageTable::Row*, 256> rowOf{};
    for (const CodePageTable::Row& row : table.rows) rowOf[row.lead] = &row;

    text.reserve(text.size() + bytes.size());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned b = in[i];
        char16_t unit = table.single[b];
        std::size_t length = 1;
        // A lead byte at the very end has no pair and keeps its unit from `single`.
        if (const CodePageTable::Row* row = rowOf[b]; row && i + 1 < n) {
            const unsigned trail = in[i + 1];
            // Wraps to a huge value when the trail is below firstTrail; the range test refuses it.
            const std::size_t at = trail - row->firstTrail;
            unit =
                trail >= row->firstTrail && at < row->units.size() ? row->units[at] : kReplacement;
            if (unit != kReplacement || endsPairs(table, trail)) length = 2;
        }
        if (unit == kReplacement) ++result.badSequences;
        text.push_back(unit);
        i += length;
    }
    return result;
}

}  // namespace zunvelo::decode
