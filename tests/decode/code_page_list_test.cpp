// The 154 entries of the encoding list: their form, and that each one converts.

#include "decode/code_page_list.h"
#include "decode/text_decoder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <iostream>
#include <set>
#include <string>

namespace zunvelo::decode {
namespace {

using namespace std::literals;

TEST(CodePageList, HasTheEntriesInDialogOrderEachNamingItsOwnNumber) {
    const auto list = codePageList();
    ASSERT_EQ(list.size(), 154u);
    EXPECT_EQ(list.front().text, "50001: 自動判別");
    EXPECT_EQ(list.back().text, "1252: Western European (Windows)");
    std::set<int> seen;
    // Iterates by reference because the address of each entry is compared with what findCodePage
    // returns; a copy would never match.
    for (const CodePageEntry& entry : list) {
        int number = 0;
        // Parsing stops at the first character that is not a digit: for "1252: Western European
        // (Windows)" the number is 1252 and end points at the colon.
        const auto [end, error] =
            std::from_chars(entry.text.data(), entry.text.data() + entry.text.size(), number);
        EXPECT_EQ(error, std::errc{}) << entry.text;
        EXPECT_EQ(number, entry.codePage) << entry.text;
        // The view built from end has no length of its own and runs to the terminating NUL, so the
        // entry texts must be NUL-terminated.
        EXPECT_TRUE(std::string_view(end).starts_with(": ")) << entry.text;
        EXPECT_TRUE(seen.insert(entry.codePage).second) << "twice: " << entry.codePage;
        EXPECT_EQ(findCodePage(entry.codePage), &entry);
    }
    EXPECT_EQ(findCodePage(12345), nullptr);
}

// Every entry, asked for by a user, gives text: no entry is left without a converter.
TEST(CodePageList, EveryEntryConverts) {
    // Only non-empty text is asked for below, since an EBCDIC page reads these ASCII bytes as
    // other characters.
    const auto sample = test::bytesOf("Table 1\r\n"sv);
    std::string lacking;
    for (const CodePageEntry& entry : codePageList()) {
        SCOPED_TRACE(entry.text);
        EXPECT_NE(entry.family, ConverterFamily::None);
        // A new decoder for each entry, so no page depends on the one before.
        TextDecoder decoder;
        std::u16string text;
        const platform::Outcome status = decoder.decodeBytes(sample, text, entry.codePage);
        if (!status.ok() && test::systemPageUnderWine(entry.codePage)) {
            lacking += " " + std::to_string(entry.codePage);
            // Going on instead of skipping the test keeps the remaining pages checked; the lacking
            // ones are printed at the end.
            continue;
        }
        EXPECT_TRUE(status.ok()) << int(status.message.id);
        EXPECT_FALSE(text.empty());
    }
    if (!lacking.empty()) std::cout << "Not checked, Wine lacks the pages:" << lacking << "\n";
}

}  // namespace
}  // namespace zunvelo::decode
