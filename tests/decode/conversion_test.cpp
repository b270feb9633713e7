// Conversion by the system's service: one representative or two of each converter family,
// and what becomes of bytes that do not belong to the page.

#include "decode/code_page_service.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace zunvelo::decode {
namespace {

using namespace std::literals;
using test::bytesOf;
using test::codeUnits;
using test::systemPageUnderWine;

struct ConversionCase {
    const char* name;
    int codePage;
    std::string_view bytes;
    std::u16string_view text;
};

std::string convertedUnits(const ConversionCase& c) {
    std::u16string text;
    const ConversionStatus status =
        systemCodePageService().convert(bytesOf(c.bytes), c.codePage, text);
    if (status != ConversionStatus::Converted) return "not converted";
    return codeUnits(text);
}

void expectConverted(const ConversionCase& c) {
    const std::string converted = convertedUnits(c);
    if (converted != codeUnits(c.text) && systemPageUnderWine(c.codePage))
        GTEST_SKIP() << "Wine lacks page " << c.codePage << " or reads it otherwise: " << converted;
    EXPECT_EQ(converted, codeUnits(c.text));
}

class ConverterFamilyTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConverterFamilyTest, ReadsThePageAsItsWindowsTableDoes) { expectConverted(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Families, ConverterFamilyTest,
    ::testing::Values(
        // ICU gives 1A/1C/7F in IBM PC order for 932; they must read as themselves.
        ConversionCase{"ShiftJisControlsAndKana", 932, "\x1A\x1C\x7F\x82\xA0\xB1"sv,
                       u"\x1A\x1C\x7F"
                       u"あｱ"sv},
        ConversionCase{"DosUsByIconv", 437, "\x1A\x82\x9C"sv,
                       u"\x1A"
                       u"é£"sv},
        ConversionCase{"DosCyrillicByIconv", 866, "\x80\xAF"sv, u"Ап"sv},
        ConversionCase{"WindowsWestern", 1252, "\x80\xE9"sv, u"€é"sv},
        ConversionCase{"Koi8R", 20866, "\xC1\xD7"sv, u"ав"sv},
        ConversionCase{"EucJpWithWindowsWaveDash", 51932, "\xA4\xA2\xA1\xC1"sv, u"あ～"sv},
        ConversionCase{"Jis", 50220, "\x1B$B$\"\x1B(Ba"sv, u"あa"sv},
        ConversionCase{"JisWithOneByteKana", 50221, "\x1B(I1\x1B(B"sv, u"ｱ"sv},
        ConversionCase{"JisWithShiftedKana", 50222, "\x0E\x31\x0F"sv, u"ｱ"sv},
        ConversionCase{"JisX0212AsTwoBytes", 20932, "\xB0\x21\xA4\xA2"sv, u"丂あ"sv},
        // Big5 reads traditional characters, ISO-2022-CN the full-width forms of CNS row 1.
        ConversionCase{"IsoTraditionalChineseFullWidthPunctuation", 50229,
                       "\x1B$)G\x0E\x21\x22\x44\x21\x0F"
                       "A"sv,
                       u"，一A"sv},
        ConversionCase{"EbcdicLineFeedAndNextLine", 1047, "\x15\x25\xC1"sv,
                       u"\n\x85"
                       u"A"sv},
        ConversionCase{"EbcdicJapaneseKatakana", 20290, "\x81"sv, u"ｱ"sv},
        ConversionCase{"KoreanIsoKeepsBackslash", 50225, "\x1B$)C\x0E\x30\x21\x0F\x5C"sv,
                       u"가\\"sv},
        // Windows' Johab has conjoining jamo where glibc gives compatibility jamo.
        ConversionCase{"JohabByTable", 1361, "\x88\x61\x84\x42"sv, u"가\u11A8"sv},
        ConversionCase{"MacKoreanByTable", 10003, "\xB0\xA1"sv, u"가"sv},
        ConversionCase{"MacChineseByEucCn", 10008, "\xB0\xA1"sv, u"啊"sv},
        ConversionCase{"Ia5ByTable", 20105, "a$~"sv, u"a¤‾"sv},
        ConversionCase{"MacJapaneseByTable", 10001, "\x82\xA0\xB1"sv, u"あｱ"sv},
        ConversionCase{"CnsByTable", 20000, "\xC4\xA1"sv, u"一"sv},
        ConversionCase{"EuropaByTable", 29001,
                       "\x02"
                       "A"sv,
                       u"ΈA"sv},
        // Where the libraries read the page unlike Windows: presentation forms in Arabic
        // EBCDIC, final and medial sigma in Greek EBCDIC, eth in Icelandic Mac.
        ConversionCase{"ArabicEbcdicPresentationForms", 20420, "\x56\x58"sv, u"\uFE8D\uFE8F"sv},
        ConversionCase{"GreekEbcdicSigmas", 20423, "\xAF\xBA"sv, u"σς"sv},
        ConversionCase{"IcelandicMacEth", 10079, "\xDC\xDD"sv, u"Ðð"sv},
        // "~~" is a tilde and "~" before a line break joins the lines.
        ConversionCase{"Hz", 52936, "~{Dc~}a~~b~\nc"sv, u"你a~bc"sv},
        ConversionCase{"Gb18030FourBytes", 54936, "\x81\x30\x81\x30\xB0\xA1"sv,
                       u"\x80"
                       u"啊"sv},
        ConversionCase{"Utf7", 65000, "+ZeVnLA-"sv, u"日本"sv},
        ConversionCase{"IsciiDevanagari", 57002, "\xA4"sv, u"अ"sv},
        ConversionCase{"T61ComposesAccents", 20261,
                       "\xC1"
                       "A"sv,
                       u"À"sv},
        ConversionCase{"Utf16Le", 1200, "\x42\x30\x3D\xD8\x00\xDE"sv, u"あ😀"sv},
        ConversionCase{"Utf16Be", 1201, "\x30\x42"sv, u"あ"sv},
        ConversionCase{"Utf16BeDropsItsMark", 1201, "\xFE\xFF\x30\x42"sv, u"あ"sv},
        ConversionCase{"Utf8DropsItsMark", 65001, "\xEF\xBB\xBF\xE3\x81\x82"sv, u"あ"sv},
        // Only a page's own mark is dropped.
        ConversionCase{"Utf16LeKeepsAUtf8Mark", 1200, "\xEF\xBB"sv, u"\uBBEF"sv}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

class BadBytesTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(BadBytesTest, EachBadSequenceBecomesOneReplacementCharacter) { expectConverted(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    BadBytes, BadBytesTest,
    ::testing::Values(
        ConversionCase{"Utf8CutCharacter", 65001,
                       "A\xE3\x81"
                       "B"sv,
                       u"A\uFFFD"
                       u"B"sv},
        ConversionCase{"Utf8StrayBytes", 65001, "\xC0\xAF"sv, u"\uFFFD\uFFFD"sv},
        ConversionCase{"Utf8CutAtTheEnd", 65001, "A\xE3\x81"sv, u"A\uFFFD"sv},
        ConversionCase{"ShiftJisLeadBeforeLineBreak", 932, "\x82\n\x82\xA0"sv, u"\uFFFD\nあ"sv},
        ConversionCase{"ShiftJisCutAtTheEnd", 932, "a\x82"sv, u"a\uFFFD"sv},
        // Every single byte means something in 932; a pair in an unused row does not.
        ConversionCase{"ShiftJisUndefinedPair", 932,
                       "\x85\x40"
                       "a"sv,
                       u"\uFFFD"
                       u"a"sv},
        // Never U+001A, which some converters substitute by default.
        ConversionCase{"AsciiUpperHalf", 20127,
                       "a\x80"
                       "b"sv,
                       u"a\uFFFD"
                       u"b"sv},
        ConversionCase{"Utf16LoneSurrogate", 1200, "\x41\x00\x00\xD8\x42\x00"sv,
                       u"A\uFFFD"
                       u"B"sv},
        ConversionCase{"Utf16OddLastByte", 1200, "\x41\x00\x42"sv, u"A\uFFFD"sv},
        // An unassigned double-byte code does not put the text after it out of step.
        ConversionCase{"IconvUnassignedPair", 10008, "\xAA\xA1\xB0\xA1"sv, u"\uFFFD啊"sv},
        ConversionCase{"IconvLeadBeforeLineBreak", 10008, "\xB0\n\xB0\xA1"sv, u"\uFFFD\n啊"sv},
        ConversionCase{"TableUnassignedPair", 10003, "\xC9\xA1\xB0\xA1"sv, u"\uFFFD가"sv},
        ConversionCase{"TableLeadBeforeLineBreak", 10003, "\xB0\n\xB0\xA1"sv, u"\uFFFD\n가"sv},
        ConversionCase{"TableCutAtTheEnd", 1361, "a\x88"sv, u"a\uFFFD"sv},
        ConversionCase{"TableUndefinedByte", 10021, "a\xFF"sv, u"a\uFFFD"sv}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Conversion, APageWithoutConverterIsNotSupportedAndAddsNothing) {
    for (const int codePage : {12345, 0}) {
        std::u16string text = u"kept";
        EXPECT_EQ(systemCodePageService().convert(bytesOf("abc"sv), codePage, text),
                  ConversionStatus::NotSupported)
            << codePage;
        EXPECT_EQ(text, u"kept");
    }
}

TEST(Conversion, ACharacterCutByAnInternalChunkBoundaryIsReadWhole) {
    // ICU pages are converted 4 MiB of bytes at a time: over 8 MiB of three-byte repeats in
    // EUC-JP puts a lead byte last in the first step (4 MiB = 3k + 1) and its trail first in
    // the next. UTF-8 and the cp932 table cross their own, smaller steps the same way.
    struct Repeat {
        int codePage;
        std::string_view bytes;
        std::u16string_view text;
    };
    for (const Repeat& repeat : {Repeat{51932,
                                        "\xA4\xA2"
                                        "a"sv,
                                        u"あa"sv},
                                 Repeat{65001,
                                        "\xE3\x81\x82"
                                        "ab"sv,
                                        u"あab"sv},
                                 Repeat{932,
                                        "\x82\xA0"
                                        "a"sv,
                                        u"あa"sv}}) {
        std::string bytes;
        std::u16string expected;
        while (bytes.size() < (std::size_t{1} << 23) + 7) {
            bytes += repeat.bytes;
            expected += repeat.text;
        }
        std::u16string text;
        ASSERT_EQ(systemCodePageService().convert(bytesOf(bytes), repeat.codePage, text),
                  ConversionStatus::Converted);
        EXPECT_TRUE(text == expected) << repeat.codePage;
    }
}

TEST(LongTexts, CharactersAcrossEveryBufferBoundaryStayWhole) {
    // Conversion goes through buffers of some tens of thousands of units; a text of
    // several of them, shifted one byte at a time, puts two- and four-byte characters
    // and surrogate pairs across every boundary.
    struct Page {
        int codePage;
        std::string unit;  // the bytes of u"あ𠀋" (cp932 has no U+2000B: "あ" alone there)
        std::u16string text;
    };
    const std::vector<Page> pages{
        {932, "\x82\xA0", u"あ"},
        {65001, "\xE3\x81\x82\xF0\xA0\x80\x8B", u"あ\U0002000B"},
        {1200, "\x42\x30\x40\xD8\x0B\xDC", u"あ\U0002000B"},
        {51932, "\xA4\xA2", u"あ"},
    };
    for (const Page& page : pages) {
        for (std::size_t shift = 0; shift < 4; ++shift) {
            const std::string a = page.codePage == 1200 ? "a\0"s : "a"s;
            std::string bytes;
            for (std::size_t i = 0; i < shift; ++i) bytes += a;
            std::u16string expected(shift, u'a');
            while (bytes.size() < 300000) {
                bytes += page.unit;
                expected += page.text;
            }
            std::u16string text;
            ASSERT_EQ(systemCodePageService().convert(bytesOf(bytes), page.codePage, text),
                      ConversionStatus::Converted);
            EXPECT_TRUE(text == expected) << page.codePage << " shifted by " << shift;
        }
    }
}

struct ThreadedCase {
    const char* name;
    int codePage;
    std::string_view bytes;
};

std::ostream& operator<<(std::ostream& out, const ThreadedCase& c) { return out << c.name; }

class ThreadedConversionTest : public ::testing::TestWithParam<ThreadedCase> {};

TEST_P(ThreadedConversionTest, GivesTheTextOfOneThread) {
    // Every piece size puts the nominal cut at every byte of the input: inside two-byte
    // characters, on bad bytes and between CR and LF; the real cut then moves on to just
    // after the next line feed.
    const ThreadedCase& c = GetParam();
    std::u16string expected = u"kept";
    ASSERT_EQ(systemCodePageService().convert(bytesOf(c.bytes), c.codePage, expected),
              ConversionStatus::Converted);
    for (const unsigned workers : {2u, 3u}) {
        for (std::size_t pieceBytes = 1; pieceBytes <= c.bytes.size(); ++pieceBytes) {
            std::u16string text = u"kept";
            const ConversionThreads threads{workers, 0, pieceBytes};
            ASSERT_EQ(systemCodePageService().convertOnThreads(bytesOf(c.bytes), c.codePage, text,
                                                               threads),
                      ConversionStatus::Converted);
            EXPECT_EQ(codeUnits(text), codeUnits(expected))
                << workers << " workers, pieces of " << pieceBytes;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ThreadedConversionTest,
    ::testing::Values(
        ThreadedCase{"Cp932", 932, "\x82\xA0\x82\xA2\r\n\x96\x7B\n\r\nab\x82\xA4\n\x82\xA0"sv},
        // A lead byte before a line end is bad alone; bytes Windows reads as its own.
        ThreadedCase{"Cp932BadBytes", 932,
                     "\x82\n\x82\r\n\x80\xA0\n\xFD\x82\xA0\n\x81\x7F\n\x82"sv},
        ThreadedCase{"Cp932OneLongLine", 932, "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8"sv},
        ThreadedCase{"EucJp", 51932,
                     "\xA4\xA2\n\x8F\xB0\xA1\n\xA4\n\x8F\xB0\n\x8E\n\x8E\xB1\xA4\xA2"sv},
        // A mark starts the text only: one after a line feed is a character.
        ThreadedCase{"Utf8Marks", 65001,
                     "\xEF\xBB\xBF"
                     "a\n\xEF\xBB\xBF"
                     "b\n\xE3\x81\n\xE3\x81\x82\n\xF0\xA0\x80\x8B\n\xC3"sv},
        // A page with a shift state is never cut.
        ThreadedCase{"Iso2022Jp", 50220, "\x1B$B$\"\n$$\x1B(B\na\n\x1B$B$\"\x1B(B"sv}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace zunvelo::decode
