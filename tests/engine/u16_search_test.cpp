#include "engine/classify/u16_search.h"

#include "engine/classify/rule_set.h"
#include "engine/element_kind.h"
#include "engine/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zunvelo::engine {
namespace {

// Steps a search of `subject` took out of its allowance.
std::ptrdiff_t stepsUsed(const U16Searcher& searcher, std::u16string_view subject) {
    return U16Searcher::stepAllowance(subject.size()) - searcher.stepsLeft();
}

std::u16string longLine(std::size_t units) {
    std::u16string line;
    while (line.size() < units) line += u"本文の長い行が続き、図3と表12を参照する（2024年）。 ";
    return line;
}

// Every unit, at every place in and around the blocks the shape is read in, against the
// library's list of line separators; and a pair wherever it stands, a lone half never.
// The same blocks find a unit.
TEST(SubjectShape, SeparatorsAndPairsAnywhere) {
    const auto isSeparator = [](char16_t c) {
        return c == u'\n' || c == u'\r' || c == u'\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
    };
    for (std::size_t size : {1, 7, 8, 9, 17}) {
        for (std::size_t at = 0; at < size; ++at) {
            std::u16string line(size, u'あ');
            for (char32_t unit = 0; unit < 0x10000; ++unit) {
                line[at] = static_cast<char16_t>(unit);
                const SubjectShape shape = subjectShape(line);
                ASSERT_EQ(shape.hasLineSeparators, isSeparator(line[at])) << size << " " << at;
                ASSERT_FALSE(shape.hasPairs) << size << " " << at;
                ASSERT_TRUE(holdsUnit(line, line[at])) << size << " " << at;
                ASSERT_EQ(holdsUnit(line, u'い'), unit == u'い') << size << " " << at;
            }
            line[at] = 0xD83D;
            if (at + 1 < size) {
                line[at + 1] = 0xDE00;
                EXPECT_TRUE(subjectShape(line).hasPairs) << size << " " << at;
            }
        }
    }
}

TEST(SearchAllowance, OrdinaryPatternsUseASmallPartOfIt) {
    // The built-in patterns and typical heading, caption and reference patterns, on
    // lines of a paper and on one very long line.
    std::vector<std::u16string> patterns;
    for (const ElementKindInfo& info : kElementKinds) {
        if (!info.defaultPattern.empty()) patterns.emplace_back(info.defaultPattern);
    }
    for (const char16_t* pattern :
         {u"^図\\s*[0-9]+", u"^表[0-9]+\\s", u"^\\[[0-9]+\\]", u"^\\s*参考文献\\s*$",
          u"^.*(まとめ|結論).*$", u"[0-9]{4}$", u"(?i)^abstract|^あらまし",
          u"^第[一二三四五六七八九十]+章", u".*?表[0-9]+.*?図[0-9]+.*$"}) {
        patterns.emplace_back(pattern);
    }
    const std::vector<std::u16string> lines{
        u"1. はじめに",
        u"2.1 行の分類",
        u"11 日本語処理研究 2024",
        u"--12--",
        u"図1 行整形の処理の流れ",
        u"[1] 山田太郎, 佐藤花子: 文書画像からのテキスト抽出, Vol. 11.",
        u"連結した本文は，句点の位置で文に分けることができる．図1に処理の流れを示す．",
        longLine(200000)};
    U16Searcher searcher;
    for (const std::u16string& pattern : patterns) {
        const RuleRegex regex = compilePattern(pattern);
        for (const std::u16string& line : lines) {
            searcher.contains(regex, line);
            EXPECT_LE(stepsUsed(searcher, line) * 16, U16Searcher::stepAllowance(line.size()))
                << toUtf8(pattern) << " on a line of " << line.size();
        }
    }
}

TEST(SearchAllowance, EachYesOrNoSearchHasItsOwn) {
    // Searches of one line that each take a good part of their allowance: together they
    // take many times one allowance.
    const RuleRegex regex = compilePattern(u"a.*?z");
    const std::u16string line(2000, u'a');
    U16Searcher searcher;
    for (int i = 0; i < 20; ++i) {
        ASSERT_FALSE(searcher.contains(regex, line));
        EXPECT_GT(stepsUsed(searcher, line) * 4, U16Searcher::stepAllowance(line.size()));
    }
}

}  // namespace
}  // namespace zunvelo::engine
