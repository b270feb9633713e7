// The 154 entries of the encoding list: their form, and that each one converts or is
// reported as not supported.

#include "decode/code_page_list.h"
#include "decode/text_decoder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <set>

namespace zunvelo::decode {
namespace {

using namespace std::literals;

// Pages that neither ICU nor glibc converts and that have no close substitute.
const std::set<int> kNotSupported{10001, 10002, 10004, 10005, 10010, 10021, 10082, 20000, 20001,
                                  20002, 20003, 20004, 20005, 20833, 20924, 21027, 29001};

TEST(CodePageList, HasTheEntriesInDialogOrderEachNamingItsOwnNumber) {
    const auto list = codePageList();
    ASSERT_EQ(list.size(), 154u);
    EXPECT_EQ(list.front().text, "50001: 自動判別");
    EXPECT_EQ(list.back().text, "1252: Western European (Windows)");
    std::set<int> seen;
    for (const CodePageEntry& entry : list) {
        int number = 0;
        const auto [end, error] =
            std::from_chars(entry.text.data(), entry.text.data() + entry.text.size(), number);
        EXPECT_EQ(error, std::errc{}) << entry.text;
        EXPECT_EQ(number, entry.codePage) << entry.text;
        EXPECT_TRUE(std::string_view(end).starts_with(": ")) << entry.text;
        EXPECT_TRUE(seen.insert(entry.codePage).second) << "twice: " << entry.codePage;
        EXPECT_EQ(findCodePage(entry.codePage), &entry);
    }
    EXPECT_EQ(findCodePage(12345), nullptr);
}

// Every entry, asked for by a user, either gives text or says plainly that it cannot.
TEST(CodePageList, EveryEntryConvertsOrIsReportedAsNotSupported) {
    const auto sample = test::bytesOf("Table 1\r\n"sv);
    for (const CodePageEntry& entry : codePageList()) {
        SCOPED_TRACE(entry.text);
        TextDecoder decoder;
        std::u16string text;
        const Outcome status = decoder.decodeBytes(sample, text, entry.codePage);
        if (kNotSupported.contains(entry.codePage)) {
            EXPECT_EQ(status.failure, Failure::NotSupported);
            EXPECT_NE(status.reason.find(std::to_string(entry.codePage)), std::string::npos);
            EXPECT_TRUE(text.empty());
        } else {
            EXPECT_TRUE(status.ok()) << status.reason;
            EXPECT_FALSE(text.empty());
        }
    }
}

}  // namespace
}  // namespace zunvelo::decode
