#pragma once
// The 154 entries of the encoding list, in the order the file dialog shows them, and
// how each one is converted.

#include <span>
#include <string_view>

namespace zunvelo::decode {

inline constexpr int kAutomaticCodePage = 50001;

// Which library reads an entry's bytes. ICU is the main one; glibc iconv covers the pages
// ICU lacks or reads differently from the Windows tables, and our own tables the pages that
// neither reads as Windows does.
enum class ConverterFamily {
    None,               // no converter for this page: reported as not supported
    Detection,          // 50001: chosen by mark or detection before any conversion
    LanguageDetection,  // the Auto-Select entries: detect within one language, then convert
    Utf8,
    Utf16Le,
    Utf16Be,
    Icu,            // ICU converter by name
    IcuPcControls,  // ICU converter whose 1A/1C/7F come out in IBM PC order and are put back
    Iconv,          // glibc iconv by name
    Table,          // our own copy of the page's Windows table (code_page_table.h)
};

struct CodePageEntry {
    int codePage;
    std::string_view text;  // UTF-8, e.g. "932: Japanese (Shift-JIS)"
    ConverterFamily family = ConverterFamily::None;
    std::string_view converter = {};  // ICU or iconv converter name where the family needs one
};

std::span<const CodePageEntry> codePageList();  // 154 entries, list order

const CodePageEntry* findCodePage(int codePage);

}  // namespace zunvelo::decode
