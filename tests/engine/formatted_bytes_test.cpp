#include "engine/output/formatted_output.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

namespace zunvelo::engine {
namespace {

class StringSink : public platform::ByteSink {
public:
    void write(const char* data, std::size_t size) override { bytes.append(data, size); }
    std::string bytes;
};

using test::rec;

struct Written {
    std::string bytes;
    CharacterTally tally;
};

Written write(const ElementList& list, OutputMode mode = OutputMode::Normal,
              OutputEncoding encoding = OutputEncoding::Cp932) {
    StringSink sink;
    CharacterTally tally = writeFormattedBytes(list, mode, encoding, sink);
    return {sink.bytes, std::move(tally)};
}

struct Cp932Case {
    std::u16string text;
    std::string bytes;        // without the line end
    std::size_t bestFit = 0;  // characters written as a close one
};

std::ostream& operator<<(std::ostream& out, const Cp932Case& c) {
    for (char16_t unit : c.text) out << "U+" << std::hex << static_cast<int>(unit) << ' ';
    return out;
}

class Cp932Test : public ::testing::TestWithParam<Cp932Case> {};

TEST_P(Cp932Test, WritesTheWindowsBytes) {
    const Cp932Case& c = GetParam();
    const Written written = write({rec(u"", c.text)});
    EXPECT_EQ(written.bytes, c.bytes + "\r\n");
    EXPECT_EQ(written.tally.replaced,
              static_cast<std::size_t>(std::count(c.bytes.begin(), c.bytes.end(), '?')));
    EXPECT_EQ(written.tally.bestFit, c.bestFit);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Characters, Cp932Test,
    ::testing::Values(
        // What the code page holds, bytes as they always were.
        Cp932Case{u"あ", "\x82\xA0"},
        Cp932Case{u"\uFF5E", "\x81\x60"},  // fullwidth tilde
        Cp932Case{u"\u2170", "\xFA\x40"},  // small roman numeral one
        Cp932Case{u"①㈱Ⅱ髙", "\x87\x40\x87\x8A\x87\x55\xFB\xFC"},
        Cp932Case{u"ｱ", "\xB1"},           // half-width katakana is one byte
        Cp932Case{u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3", "\x80\xA0\xFD\xFE\xFF"},
        // ASCII is written unchanged, controls included.
        Cp932Case{u"\x1A\x1C\x7F\t~\\", "\x1A\x1C\x7F\t~\\"},
        Cp932Case{std::u16string(1, u'\0') + u"a", std::string("\0a", 2)},
        // Characters the code page lacks, written as a close one it has.
        Cp932Case{u"\u301C", "\x81\x60", 1},  // wave dash
        Cp932Case{u"\u2212", "\x81\x7C", 1},  // minus sign
        Cp932Case{u"\u2014", "\x81\x5C", 1},  // em dash
        Cp932Case{u"\u00A5", "\x5C", 1},      // yen sign
        Cp932Case{u"鷗", "\x89\xA8", 1},      // written as its common variant 鴎
        Cp932Case{u"\u00A2\u00A3\u00AC", "\x81\x91\x81\x92\x81\xCA", 3},
        Cp932Case{u"caf\u00E9 \u00FCber", "cafe uber", 2},
        Cp932Case{u"\u00B5m \u00B7 \u00AB\u00BB", "\x83\xCAm \x81\x45 \x81\xE1\x81\xE2", 4},
        Cp932Case{u"a\u00ADb", "a-b", 1},      // soft hyphen
        Cp932Case{u"x\u00B2", "x2", 1},        // superscript two
        Cp932Case{u"\u00A6", "\xFA\x55", 1},  // broken bar keeps its full-width form
        // What neither holds: one '?' each, the rest of the line kept.
        Cp932Case{u"\uFB01x", "?x"},         // ligature fi
        Cp932Case{u"\u2022 \u2013", "? ?"},   // bullet, en dash
        Cp932Case{u"\u200B\uFEFF", "??"},
        Cp932Case{u"\U0002000Bz", "?z"},     // a pair is one character
        Cp932Case{u"\xD800z\xDC00", "?z?"},  // lone surrogates
        Cp932Case{u"\xDC00\xD800", "??"}));
// clang-format on

TEST(WriteFormattedBytes, EmptyRecordGivesAnEmptyLine) {
    EXPECT_EQ(write({rec(u"", u"")}).bytes, "\r\n");
    EXPECT_EQ(write({rec(u"", u"")}, OutputMode::Extended).bytes, "\t\r\n");
}

TEST(WriteFormattedBytes, ExtendedLinesBeginWithTagAndTab) {
    EXPECT_EQ(write({rec(u"sec", u"1. Intro")}, OutputMode::Extended).bytes,
              "\x73\x65\x63\x09\x31\x2E\x20\x49\x6E\x74\x72\x6F\x0D\x0A");
    EXPECT_EQ(write({rec(u"sec", u"1. Intro"), rec(u"", u"本文")}, OutputMode::Normal).bytes,
              "1. Intro\r\n\x96\x7B\x95\xB6\r\n");
}

TEST(WriteFormattedBytes, UnrepresentableCharacterLosesNothingElse) {
    const ElementList list{rec(u"", u"one"), rec(u"", u"two"), rec(u"par", u"th\uFB01rd。"),
                           rec(u"", u"four"), rec(u"", u"five")};
    const Written written = write(list, OutputMode::Extended);
    EXPECT_EQ(written.bytes, "\tone\r\n\ttwo\r\npar\tth?rd\x81\x42\r\n\tfour\r\n\tfive\r\n");
    EXPECT_EQ(written.tally.replaced, 1u);
    EXPECT_EQ(written.tally.replacedCharacters, (std::map<char32_t, std::size_t>{{0xFB01, 1}}));
}

TEST(WriteFormattedBytes, Utf8WritesTheSameLinesInUtf8) {
    const Written written = write({rec(u"tit", u"é鷗\U0002000B"), rec(u"", u"a\xD800")},
                                  OutputMode::Extended, OutputEncoding::Utf8);
    EXPECT_EQ(written.bytes, "tit\t\xC3\xA9\xE9\xB7\x97\xF0\xA0\x80\x8B\r\n\ta\xEF\xBF\xBD\r\n");
    EXPECT_EQ(written.tally.replaced, 1u);
}

TEST(WriteFormattedBytes, LongOutputArrivesWholeAndInOrder) {
    // Far more than one chunk of the writer's buffer, with two-byte characters at every
    // possible chunk boundary.
    ElementList list;
    std::string expected;
    for (int i = 0; i < 30000; ++i) {
        const std::u16string digits = std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
        list.push_back(rec(u"", u"あ" + digits + u"い"));
        expected += "\x82\xA0" + std::string(1, static_cast<char>('0' + i % 10)) + "\x82\xA2\r\n";
    }
    EXPECT_EQ(write(list).bytes, expected);
}

TEST(WriteFormattedBytes, SeveralThreadsWriteTheBytesOfOne) {
    // Pieces of every size from one unit on: cuts inside long texts, next to surrogate
    // pairs (kept whole) and lone surrogates, before line feeds, at empty records, and a
    // text of one long line that only cuts inside a record can share out.
    const ElementList list{rec(u"sec", u"1. 見出し"),
                           rec(u"", u"本文\U0002000Bの\nfi\uFB01行\xD800z\xDC00あ"), rec(u"", u""),
                           rec(u"tit", u"\U0002000B\U0002000B"), rec(u"", u"é鷗x\U0002000B")};
    const ElementList oneLine{rec(u"", u"長い一行\U0002000Bの\uFB01テキスト。\U0002000B")};
    for (const ElementList* records : {&list, &oneLine}) {
        for (const OutputEncoding encoding : {OutputEncoding::Cp932, OutputEncoding::Utf8}) {
            for (const OutputMode mode : {OutputMode::Normal, OutputMode::Extended}) {
                const Written one = write(*records, mode, encoding);
                for (const unsigned workers : {2u, 3u}) {
                    for (std::size_t pieceUnits = 1; pieceUnits <= 40; ++pieceUnits) {
                        StringSink sink;
                        const EncodingThreads threads{workers, 0, pieceUnits};
                        const CharacterTally tally =
                            writeFormattedBytes(*records, mode, encoding, sink, nullptr, threads);
                        EXPECT_EQ(sink.bytes, one.bytes) << workers << " workers, " << pieceUnits;
                        EXPECT_EQ(tally.replaced, one.tally.replaced)
                            << workers << " workers, " << pieceUnits;
                        EXPECT_EQ(tally.replacedCharacters, one.tally.replacedCharacters);
                        EXPECT_EQ(tally.bestFit, one.tally.bestFit);
                    }
                }
            }
        }
    }
}

TEST(WriteFormattedBytes, AFailingSinkStopsTheThreads) {
    // The sink's exception comes out of the call once every thread has stopped.
    class FailingSink : public platform::ByteSink {
    public:
        void write(const char*, std::size_t) override { throw std::runtime_error("disk full"); }
    };
    ElementList list;
    for (int i = 0; i < 200; ++i) list.push_back(rec(u"", u"本文の行"));
    FailingSink sink;
    EXPECT_THROW(writeFormattedBytes(list, OutputMode::Normal, OutputEncoding::Cp932, sink, nullptr,
                                     EncodingThreads{2, 0, 8}),
                 std::runtime_error);
}

}  // namespace
}  // namespace zunvelo::engine
