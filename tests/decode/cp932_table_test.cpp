// The cached 932 tables must read every byte sequence exactly as ICU's converter with the
// controls put back does, and both the single bytes ICU's table lacks as Windows does.

#include "decode/cp932_table.h"
#include "decode/icu_conversion.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace zunvelo::decode {
namespace {

std::u16string byTable(const std::string& bytes, std::size_t& bad) {
    std::u16string text;
    const ConversionResult result = convertCp932(test::bytesOf(bytes), text);
    bad = result.badSequences;
    return text;
}

std::u16string byIcu(const std::string& bytes, std::size_t& bad) {
    std::u16string text;
    const ConversionResult result = convertWithIcu("windows-932", test::bytesOf(bytes), text, true);
    bad = result.badSequences;
    return text;
}

void expectSameAsIcu(const std::string& bytes) {
    std::size_t tableBad = 0, icuBad = 0;
    const std::u16string table = byTable(bytes, tableBad);
    const std::u16string icu = byIcu(bytes, icuBad);
    ASSERT_EQ(test::codeUnits(table), test::codeUnits(icu))
        << "bytes: " << test::codeUnits(std::u16string(bytes.begin(), bytes.end()));
    ASSERT_EQ(tableBad, icuBad);
}

TEST(Cp932Table, ReadsEveryOneAndTwoByteSequenceAsIcuDoes) {
    for (unsigned first = 0; first < 256; ++first) {
        expectSameAsIcu(std::string(1, static_cast<char>(first)));
        for (unsigned second = 0; second < 256; ++second)
            expectSameAsIcu({static_cast<char>(first), static_cast<char>(second)});
    }
}

TEST(Cp932Table, ReadsRandomRunsAsIcuDoes) {
    std::mt19937 random(932);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int run = 0; run < 2000; ++run) {
        std::string bytes(1 + run % 17, '\0');
        for (char& b : bytes) b = static_cast<char>(byte(random));
        expectSameAsIcu(bytes);
    }
}

TEST(Cp932Table, ReadsTheSingleBytesIcuLacksAsWindowsDoes) {
    // 80, A0 and FD..FF: alone, within text, and after a lead byte that cannot take them
    // as its second byte (the lead alone is then bad, and the byte read anew).
    struct Case {
        std::string bytes;
        std::u16string text;
        std::size_t bad;
    };
    const Case cases[] = {
        {"\x80\xA0\xFD\xFE\xFF", u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3", 0},
        {"\x82\xA0\xFF\x82\xA2\x80", u"あ\uF8F3い\u0080", 0},
        {"\x82\xFD", u"\uFFFD\uF8F1", 1},
        {"\x81\xFF", u"\uFFFD\uF8F3", 1},
        // As a second byte, 80 and A0 belong to the pair.
        {"\x81\x80\x81\xA0", u"÷□", 0},
    };
    for (const Case& c : cases) {
        std::size_t tableBad = 0, icuBad = 0;
        EXPECT_EQ(test::codeUnits(byTable(c.bytes, tableBad)), test::codeUnits(c.text));
        EXPECT_EQ(tableBad, c.bad);
        EXPECT_EQ(test::codeUnits(byIcu(c.bytes, icuBad)), test::codeUnits(c.text));
        EXPECT_EQ(icuBad, c.bad);
    }
}

}  // namespace
}  // namespace zunvelo::decode
