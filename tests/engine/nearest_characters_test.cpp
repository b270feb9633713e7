#include "engine/output/formatted_output.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zunvelo::engine {
namespace {

using test::rec;

class StringSink : public platform::ByteSink {
public:
    void write(const char* data, std::size_t size) override { bytes.append(data, size); }
    std::string bytes;
};

struct NearestCase {
    std::u16string text;
    std::string cp932;         // with nearest characters, without the line end
    std::size_t nearest = 0;   // characters a rule changed or left out
    std::size_t replaced = 0;  // characters still written as '?'
};

std::ostream& operator<<(std::ostream& out, const NearestCase& c) {
    for (char16_t unit : c.text) out << "U+" << std::hex << static_cast<int>(unit) << ' ';
    return out;
}

class NearestCp932Test : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestCp932Test, WritesTheNearestCharacters) {
    const NearestCase& c = GetParam();
    StringSink sink;
    const CharacterTally tally =
        writeFormattedBytes({rec(u"", c.text)}, OutputMode::Normal, OutputEncoding::Cp932, sink,
                            nullptr, {}, NearestCharacters::On);
    EXPECT_EQ(sink.bytes, c.cp932 + "\r\n");
    EXPECT_EQ(tally.nearest, c.nearest);
    EXPECT_EQ(tally.replaced, c.replaced);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rules, NearestCp932Test,
    ::testing::Values(
        // What cp932 holds stays as it is, and so does what its best-fit mapping writes.
        NearestCase{u"①㈱Ⅱ髙～", "\x87\x40\x87\x8A\x87\x55\xFB\xFC\x81\x60"},
        NearestCase{u"caf\u00E9 \u2014", "cafe \x81\x5C"},
        // Invisible format characters are left out.
        NearestCase{u"a\u200Bb\u200Cc\u200Dd\u2060e\uFEFF", "abcde", 5},
        NearestCase{u"葛\U000E0100城\uFE0E", "\x8A\x8B\x8F\xE9", 2},  // variation selectors
        // Compatibility forms become their canonical characters.
        NearestCase{u"\u2F92\u2FBC", "\x8C\xA9\x8D\x82", 2},        // radicals ⾒ ⾼ as 見 高
        NearestCase{u"\uF900", "\xE6\xAF", 1},                      // compatibility ideograph 豈
        NearestCase{u"\U0001D465 \U0001D447\u210E", "x Th", 3},     // mathematical italic
        NearestCase{u"\uFB01nd e\uFB03cient", "find efficient", 2},  // ligatures
        NearestCase{u"x\u2074 H\u2082O", "x4 H2O", 2},              // superscript, subscript
        NearestCase{u"1\u00A0kg\u2009m", "1 kg m", 2},              // spaces of other widths
        // Marks compose where the code page holds the composed letter, else go.
        NearestCase{u"\u304B\u3099\u306F\u309A", "\x82\xAA\x82\xCF", 2},  // が ぱ
        NearestCase{u"e\u0301t\u0308 \u304B\u3099\u309A", "et \x82\xAA", 4},
        NearestCase{u"T\u014Dky\u014D \u0142\u00F3d\u017A", "Tokyo lodz", 4},  // ó best-fit
        // The stated table of punctuation.
        NearestCase{u"\u2022 a \u2013 b", "\x81\x45 a - b", 2},
        NearestCase{u"\u27E8x\u27E9 \u2217 \u2264", "\x81\x71x\x81\x72 \x81\x96 \x81\x85", 4},
        NearestCase{u"\u2243 \u0237 \u27F9", "\x81\xE0 j \x81\xCB", 3},
        // No rule for it: still '?', and the letters around it kept.
        NearestCase{u"a\uD55Cb\U0001F600", "a?b?", 0, 2},
        NearestCase{u"\u02C7", "?", 0, 1}));
// clang-format on

TEST(NearestCharacters, Utf8TakesOnlyCompatibilityFormsAndInvisibleOnes) {
    StringSink sink;
    const std::u16string text =
        u"\u2F92 \uFB01 \U0001D465 a\u200Bb \u2022 x\u00B2 e\u0301 ① \u00AD";
    const CharacterTally tally =
        writeFormattedBytes({rec(u"", text)}, OutputMode::Normal, OutputEncoding::Utf8, sink,
                            nullptr, {}, NearestCharacters::On);
    EXPECT_EQ(sink.bytes, "見 fi x ab • x² e\xCC\x81 ① \r\n");
    EXPECT_EQ(tally.nearest, 5u);
}

TEST(NearestCharacters, OffLeavesTheBytesOfToday) {
    const std::u16string text = u"\u2022 \uFB01 \u2F92 a\u200Bb";
    for (const OutputEncoding encoding : {OutputEncoding::Cp932, OutputEncoding::Utf8}) {
        StringSink off;
        StringSink plain;
        writeFormattedBytes({rec(u"", text)}, OutputMode::Normal, encoding, off, nullptr, {},
                            NearestCharacters::Off);
        writeFormattedBytes({rec(u"", text)}, OutputMode::Normal, encoding, plain);
        EXPECT_EQ(off.bytes, plain.bytes);
    }
}

TEST(NearestCharacters, SeveralThreadsKeepAMarkWithItsLetter) {
    // Pieces cut anywhere must not part a mark from the letter it composes with.
    std::u16string text;
    for (int i = 0; i < 30; ++i) text += u"か\u3099\uFB01\U0001D465\u200B";
    const ElementList list{rec(u"", text), rec(u"", u"\u3099は\u309A")};
    StringSink one;
    const CharacterTally single = writeFormattedBytes(
        list, OutputMode::Normal, OutputEncoding::Cp932, one, nullptr, {}, NearestCharacters::On);
    for (std::size_t pieceUnits = 1; pieceUnits <= 12; ++pieceUnits) {
        StringSink sink;
        const CharacterTally tally =
            writeFormattedBytes(list, OutputMode::Normal, OutputEncoding::Cp932, sink, nullptr,
                                EncodingThreads{3, 0, pieceUnits}, NearestCharacters::On);
        EXPECT_EQ(sink.bytes, one.bytes) << pieceUnits;
        EXPECT_EQ(tally.nearest, single.nearest) << pieceUnits;
    }
}

}  // namespace
}  // namespace zunvelo::engine
