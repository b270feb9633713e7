/*
 * Checks how single characters and whole lines are measured for display. A table fixes the width
 * and three yes-or-no properties of sample code points. For lines, expectMeasureAgrees works out
 * the line's end, width and flags with separate helpers and compares them with the single reading
 * by measureLine. It is fed a few fixed strings first, then 3000 generated ones, so the two ways
 * of measuring must change together.
 */
#include "engine/output/display_width.h"

#include "engine/classify/u16_search.h"
#include "engine/reflow/latin_join.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zunvelo::engine {
namespace {

TEST(DisplayWidth, ClassifiesCharactersOfEachKind) {
    struct Case {
        char32_t c;
        int width;
        bool japanese;
        bool letter;
        bool wordCharacter;
    };
    // clang-format off
    const Case cases[] = {
        {U'a',      1, false, true,  true},
        {U'5',      1, false, false, true},
        {U'.',      1, false, false, false},
        {U'\t',     0, false, false, false},
        {U'\u00E9', 1, false, true,  true},   // é
        {U'\u03B1', 1, false, true,  true},   // Greek alpha
        {U'\u0301', 0, false, false, true},   // combining acute accent
        {U'\u200B', 0, false, false, false},  // zero width space
        {U'\u3042', 2, true,  false, false},  // あ
        {U'\u6F22', 2, true,  false, false},  // 漢
        {U'\u3000', 2, true,  false, false},  // ideographic space
        {U'\uFF11', 2, true,  false, false},  // full-width 1
        {U'\uFF71', 1, true,  false, false},  // half-width katakana
        {U'\U00020B9F', 2, true, false, false},  // a kanji beyond the plane's table
    };
    // clang-format on
    for (const Case& c : cases) {
        // The cast makes a failure report the code point as a number.
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(characterWidth(c.c), c.width);
        EXPECT_EQ(isJapaneseCharacter(c.c), c.japanese);
        EXPECT_EQ(isWordLetter(c.c), c.letter);
        EXPECT_EQ(isWordCharacter(c.c), c.wordCharacter);
    }
}

// One reading of a line gives what the separate measures give.
void expectMeasureAgrees(std::u16string_view text, std::size_t from) {
    const LineMeasure measure = measureLine(text, from);
    std::size_t end = from;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    // ASSERT leaves only this helper, not the calling test, so the caller goes on with its next
    // text.
    ASSERT_EQ(measure.end, end);
    const std::u16string_view line = text.substr(from, end - from);
    // The expected width leaves out trailing blanks: a U+3000 at the end of a line adds nothing,
    // although the character itself is two columns wide.
    std::u16string_view inked = line;
    while (!inked.empty() &&
           std::u16string_view(u" \t\f\v\u3000").find(inked.back()) != std::u16string_view::npos)
        inked.remove_suffix(1);
    EXPECT_EQ(measure.width, displayWidth(inked));
    EXPECT_EQ(measure.formFeed, line.find(u'\f') != std::u16string_view::npos);
    const SubjectShape shape = subjectShape(line);
    EXPECT_EQ(measure.hasPairs, shape.hasPairs);
    EXPECT_EQ(measure.hasLineSeparators, shape.hasLineSeparators);
    // Checked in one direction only: measureLine may set the flag where LatinJoin finds no such
    // spaces, but it must not miss a line where LatinJoin does.
    if (LatinJoin::hasJapaneseSpaces(line)) {
        EXPECT_TRUE(measure.spaceAmongJapanese);
    }
}

TEST(MeasureLine, AgreesWithTheSeparateMeasures) {
    const std::u16string fixed[] = {
        u"",
        u"plain text",
        u"日本語の 行\r\nnext",
        u"trailing blanks \t\u3000\f",
        u"\f12\f",
        u"\U0001F600 pair, lone \xD800 and \xDC00",
        u"line\u2028separator\u0085",
        u"語  語",
    };
    for (const std::u16string& text : fixed) {
        SCOPED_TRACE(testing::PrintToString(text));
        expectMeasureAgrees(text, 0);
    }
    // Random lines over the units that each need a closer look.
    const char16_t alphabet[] = {u'a',      u' ',   u' ',  u'\t',  u'\f',  u'\v',
                                 u'\u3000', u'あ',  u'漢', 0xD83D, 0xDE00, 0x2028,
                                 0x0085,    0x0301, u'\r', u'\n',  u'.'};
    // The fixed seed and the plain remainders below give the same texts on every run, so a failure
    // can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::u16string text(random() % 24, u'a');
        for (char16_t& unit : text) unit = alphabet[random() % std::size(alphabet)];
        // The start may fall on a line break, which makes the line empty, or on the second half of
        // a surrogate pair. An empty text starts at 0, since a remainder by zero is undefined.
        const std::size_t from = text.empty() ? 0 : random() % text.size();
        SCOPED_TRACE(testing::PrintToString(text) + " from " + std::to_string(from));
        expectMeasureAgrees(text, from);
    }
}

}  // namespace
}  // namespace zunvelo::engine
