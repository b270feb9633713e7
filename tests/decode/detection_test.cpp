// Automatic recognition and the Auto-Select entries on real samples, through the system's
// own service.

#include "decode/text_decoder.h"
#include "support/test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace zunvelo::decode {
namespace {

using namespace std::literals;
using test::bytesOf;
using test::codeUnits;
using test::fixturePath;
using test::kJapaneseSample;

struct SampleCase {
    const char* fixture;
    int codePage;
};

std::string caseName(const char* fixture) {
    std::string name = fixture;
    name = name.substr(0, name.find('.'));
    std::erase(name, '_');
    return name;
}

class AutomaticRecognitionTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(AutomaticRecognitionTest, FindsThePageAndReadsTheJapaneseText) {
    TextDecoder decoder;
    std::u16string text;
    const Outcome status = decoder.readTextFile(fixturePath(GetParam().fixture), text, 50001);
    ASSERT_TRUE(status.ok()) << status.reason;
    EXPECT_EQ(decoder.codePage(), GetParam().codePage);
    EXPECT_EQ(codeUnits(text), codeUnits(kJapaneseSample));
}

INSTANTIATE_TEST_SUITE_P(
    Samples, AutomaticRecognitionTest,
    ::testing::Values(SampleCase{"ja_cp932.txt", 932}, SampleCase{"ja_eucjp.txt", 51932},
                      SampleCase{"ja_iso2022jp.txt", 50220}, SampleCase{"ja_utf8.txt", 65001},
                      SampleCase{"ja_utf8_mark.txt", 65001}, SampleCase{"ja_utf16le.txt", 1200},
                      SampleCase{"ja_utf16le_mark.txt", 1200}, SampleCase{"ja_utf16be.txt", 1201},
                      SampleCase{"ja_utf16be_mark.txt", 1201}),
    [](const auto& testCase) { return caseName(testCase.param.fixture); });

TEST(AutomaticRecognition, TextAtTheDetectionWindowsEndIsReadRight) {
    // Detection looks at the first 10000 bytes; the characters that matter come after
    // `padding` bytes of 'a'.
    struct Case {
        const char* name;
        std::size_t padding;
        std::string_view tail;
        int codePage;
        std::u16string_view text;
    };
    const Case cases[] = {
        // Plain ASCII is read as Shift-JIS, so that the Japanese after the window survives.
        {"PlainAsciiIsReadAsShiftJis", 10000, "\x82\xA0\x93\xFA"sv, 932, u"あ日"sv},
        // The first character straddles byte 10000; the window still counts as UTF-8.
        {"AUtf8CharacterCutByTheWindowsEnd", 9999, "あい"sv, 65001, u"あい"sv},
    };
    for (const Case& c : cases) {
        std::string file(c.padding, 'a');
        file += c.tail;
        TextDecoder decoder;
        std::u16string text;
        ASSERT_TRUE(decoder.decodeBytes(bytesOf(file), text, 50001).ok()) << c.name;
        EXPECT_EQ(decoder.codePage(), c.codePage) << c.name;
        EXPECT_EQ(text.substr(c.padding), c.text) << c.name;
    }
}

TEST(AutomaticRecognition, AShortLineOfJapaneseIsReadAsJapanese) {
    // A line or two is too little for the detector, which names a Western page or nothing
    // for these; a short text that a Japanese page reads cleanly is read in that page.
    struct Case {
        std::string bytes;
        int codePage;
        std::u16string text;
    };
    const std::vector<Case> cases{
        {"\x82\xA0\r\n", 932, u"あ\r\n"},
        {"\x82\xCD\x82\xB6\x82\xDF\x82\xC9\r\n", 932, u"はじめに\r\n"},
        {"\x8E\x51\x8D\x6C\x95\xB6\x8C\xA3\r\n", 932, u"参考文献\r\n"},
        {"\xA4\xCF\xA4\xB8\xA4\xE1\xA4\xCB\r\n", 51932, u"はじめに\r\n"},
        {"\xBB\xB2\xB9\xCD\xCA\xB8\xB8\xA5\r\n", 51932, u"参考文献\r\n"},
        // Single bytes that only Windows' 932 table defines are no fault of a 932 text.
        {"\x82\xCD\x82\xB6\x80\x82\xDF\xA0\x82\xC9\xFD\xFE\xFF\r\n", 932,
         u"はじ\u0080め\uF8F0に\uF8F1\uF8F2\uF8F3\r\n"},
    };
    for (const Case& c : cases) {
        TextDecoder decoder;
        std::u16string text;
        ASSERT_TRUE(decoder.decodeBytes(bytesOf(c.bytes), text, 50001).ok());
        EXPECT_EQ(decoder.codePage(), c.codePage) << c.codePage;
        EXPECT_EQ(text, c.text) << c.codePage;
    }

    // Bytes no Japanese page reads stay with the detector.
    TextDecoder decoder;
    std::u16string text;
    ASSERT_TRUE(decoder.decodeBytes(bytesOf("caf\xE9 cr\xE8me\r\n"), text, 50001).ok());
    EXPECT_NE(decoder.codePage(), 932);
    EXPECT_NE(decoder.codePage(), 51932);
}

// UTF-16 without a mark, in either byte order.
std::string utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

TEST(AutomaticRecognition, OnlyNulBytesThatShowUtf16ConvincinglyDecideIt) {
    std::u16string lines;  // lines of a paper, 40 characters and more
    for (int i = 0; i < 30; ++i)
        lines += u"これは日本語の文章です。図1に結果を示す。研究の背景と目的について述べ、𠀋を含む"
                 u"。\r\n";
    const std::string ascii = "The results are shown in Figure 1 and Table 2.\r\n";
    // The cp932 sample with a NUL before "方" and one before "に": both at even offsets.
    std::string sjis = zunvelo::test::readFile(fixturePath("ja_cp932.txt"));
    sjis.insert(45, 1, '\0');
    sjis.insert(12, 1, '\0');
    std::u16string sjisText(kJapaneseSample);
    sjisText.insert(sjisText.find(u'に'), 1, u'\0');
    sjisText.insert(sjisText.find(u'方'), 1, u'\0');
    std::string asciiWithNuls = ascii + ascii;
    asciiWithNuls.insert(40, 1, '\0');
    asciiWithNuls.insert(20, 1, '\0');

    struct Case {
        const char* name;
        std::string bytes;
        int codePage;
        std::u16string text;
    };
    const std::vector<Case> cases{
        {"Utf16LittleEndianLines", utf16Bytes(lines, false), 1200, lines},
        {"Utf16BigEndianLines", utf16Bytes(lines, true), 1201, lines},
        {"Cp932WithTwoStrayNuls", sjis, 932, sjisText},
        {"AsciiWithTwoStrayNuls", asciiWithNuls, 932,
         std::u16string(asciiWithNuls.begin(), asciiWithNuls.end())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextDecoder decoder;
        std::u16string text;
        ASSERT_TRUE(decoder.decodeBytes(bytesOf(c.bytes), text, 50001).ok());
        EXPECT_EQ(decoder.codePage(), c.codePage);
        EXPECT_EQ(codeUnits(text), codeUnits(c.text));
    }
}

TEST(AutomaticRecognition, AnEmptyFileGivesAnEmptyText) {
    TextDecoder decoder;
    std::u16string text;
    EXPECT_TRUE(decoder.decodeBytes({}, text, 50001).ok());
    EXPECT_TRUE(text.empty());
}

TEST(RequestedPage, AMarkedFileAskedForInItsOwnPageDoesNotBeginWithTheMark) {
    // As for the second of two marked files: the first set the requested page.
    for (const SampleCase& c :
         {SampleCase{"ja_utf8_mark.txt", 65001}, SampleCase{"ja_utf16le_mark.txt", 1200}}) {
        TextDecoder decoder;
        std::u16string text;
        ASSERT_TRUE(decoder.readTextFile(fixturePath(c.fixture), text, c.codePage).ok())
            << c.fixture;
        EXPECT_EQ(codeUnits(text), codeUnits(kJapaneseSample)) << c.fixture;
    }
}

struct AutoSelectCase {
    int codePage;
    const char* fixture;
    std::u16string_view text;
};

class AutoSelectTest : public ::testing::TestWithParam<AutoSelectCase> {};

TEST_P(AutoSelectTest, DetectsWithinTheLanguageAndKeepsTheRequestedNumber) {
    const AutoSelectCase& c = GetParam();
    TextDecoder decoder;
    std::u16string text;
    const Outcome status = decoder.readTextFile(fixturePath(c.fixture), text, c.codePage);
    ASSERT_TRUE(status.ok()) << status.reason;
    EXPECT_EQ(decoder.codePage(), c.codePage);
    EXPECT_EQ(codeUnits(text), codeUnits(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, AutoSelectTest,
    ::testing::Values(
        AutoSelectCase{50932, "ja_cp932.txt", kJapaneseSample},
        AutoSelectCase{50932, "ja_eucjp.txt", kJapaneseSample},
        AutoSelectCase{50932, "ja_iso2022jp.txt", kJapaneseSample},
        AutoSelectCase{50932, "ja_utf8.txt", kJapaneseSample},
        AutoSelectCase{50932, "ja_utf16le.txt", kJapaneseSample},
        AutoSelectCase{50949, "ko_uhc.txt", u"제2장 실험 방법\r\n이것은 한국어 문장입니다.\r\n"},
        AutoSelectCase{50936, "zh_gbk.txt", u"第二章 实验方法\r\n这是中文的句子。\r\n"},
        AutoSelectCase{50950, "zh_big5.txt", u"第二章 實驗方法\r\n這是中文的句子。\r\n"},
        AutoSelectCase{51251, "ru_cp1251.txt",
                       u"Глава 2. Методы эксперимента\r\nЭто русский текст статьи.\r\n"}),
    [](const auto& testCase) {
        return std::to_string(testCase.param.codePage) + caseName(testCase.param.fixture);
    });

}  // namespace
}  // namespace zunvelo::decode
