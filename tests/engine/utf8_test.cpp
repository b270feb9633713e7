// UTF-8 to UTF-16 and back: every bad byte one U+FFFD of its own, kana and kanji on their
// short path, and a pair that falls where the decoder's blocks meet.
#include "engine/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace zunvelo::engine {
namespace {

TEST(Utf8Test, EachBadByteBecomesOneReplacementAndGoodTextComesThrough) {
    const struct {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"ascii", "plain text\r\n", u"plain text\r\n"},
        {"kana and kanji", "本文です。", u"本文です。"},
        {"edges of three bytes", "\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",
         u"\u0800\uD7FF\uE000\uFFFF"},
        {"two and four bytes", "\xC3\xA9\xF0\x9F\x98\x80", u"é😀"},
        {"overlong", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"cut at the end", "a\xE3\x81", u"a\uFFFD\uFFFD"},
        {"trail missing",
         "\xE3\x81"
         "A",
         u"\uFFFD\uFFFDA"},
        {"lone trail",
         "\x81"
         "b",
         u"\uFFFDb"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"pair where blocks meet",
         std::string(1023, 'a') + "\xF0\x9F\x98\x80"
                                  "b",
         std::u16string(1023, u'a') + u"😀b"},
        {"kanji where blocks meet",
         std::string(1023, 'a') + "\xE6\x9C\xAC" + std::string(2000, 'c'),
         std::u16string(1023, u'a') + u"本" + std::u16string(2000, u'c')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromUtf8(c.utf8), c.utf16);
        EXPECT_EQ(utf16Length(c.utf8), c.utf16.size());
    }
    // Back again: a lone surrogate is written as U+FFFD.
    EXPECT_EQ(toUtf8(u"a本😀\r\n"), "a\xE6\x9C\xAC\xF0\x9F\x98\x80\r\n");
    EXPECT_EQ(toUtf8(std::u16string(u"x\xD800y")), "x\xEF\xBF\xBDy");
}

}  // namespace
}  // namespace zunvelo::engine
