#pragma once
// The 154 entries of the encoding list, in the order the file dialog shows them, and
// how each one is converted.

#include <optional>
#include <span>
#include <string_view>

namespace zunvelo::decode {

inline constexpr int kAutomaticCodePage = 50001;

struct CodePageEntry {
    int codePage;
    std::string_view text;  // UTF-8, e.g. "932: Japanese (Shift-JIS)"
    // How the entry converts is the decoder's business; see code_page_list.cpp.
};

std::span<const CodePageEntry> codePageList();  // 154 entries, list order

const CodePageEntry* findCodePage(int codePage);

}  // namespace zunvelo::decode
