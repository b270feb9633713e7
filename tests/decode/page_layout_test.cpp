// The page layout on words given by hand: each case is a page as a typesetter draws it,
// checked on the lines that come out, their order and their roles.

#include "decode/pdf/page_layout.h"
#include "decode/pdf/line_text.h"
#include "decode/pdf/page_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace zunvelo::decode;
using zunvelo::platform::PageRole;

namespace {

constexpr PageSize kA4{595, 842};

bool isWide(char16_t c) { return c >= 0x3000; }

// One line of words set from `x` on the baseline `y`; Japanese characters are one size
// wide, Latin ones half a size, and a space a third.
std::vector<PageWord> line(std::u16string_view text, double x, double y, double size = 10,
                           bool bold = false) {
    std::vector<PageWord> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(u' ', start);
        if (end == std::u16string_view::npos) end = text.size();
        PageWord word;
        word.text = std::u16string(text.substr(start, end - start));
        double width = 0;
        for (const char16_t c : word.text) width += isWide(c) ? size : 0.5 * size;
        word.x0 = x;
        word.x1 = x + width;
        word.y0 = y - 0.8 * size;
        word.y1 = y + 0.2 * size;
        word.baseline = y;
        word.size = size;
        word.bold = bold;
        word.spaceAfter = end < text.size();
        if (!word.text.empty()) words.push_back(std::move(word));
        x = word.x1 + size / 3;
        start = end + 1;
    }
    return words;
}

std::vector<PageWord> italic(std::vector<PageWord> words) {
    for (PageWord& word : words) word.italic = true;
    return words;
}

void add(std::vector<PageWord>& page, std::vector<PageWord> words) {
    for (PageWord& word : words) page.push_back(std::move(word));
}

std::vector<std::pair<std::u16string, PageRole>> rolesOf(const PageLines& lines) {
    std::vector<std::pair<std::u16string, PageRole>> out;
    for (const PageLine& each : lines) out.emplace_back(each.text, each.role);
    return out;
}

TEST(PageLayoutTest, TwoColumnsUnderASpanningTitleAreReadColumnByColumn) {
    std::vector<PageWord> page;
    add(page, line(u"Reading Pages by Their Words", 150, 90, 18));
    // Both columns on one baseline grid, each line wider than most of its column.
    for (int row = 0; row < 4; ++row) {
        const double y = 150 + 12 * row;
        add(page, line(u"left column text line number " + std::u16string(1, u'1' + row), 50, y));
        add(page, line(u"right column text line number " + std::u16string(1, u'1' + row), 310, y));
    }
    // A heading whose number and title stand a wide gap apart.
    add(page, line(u"2.1", 50, 220, 12, true));
    add(page, line(u"Template Styles", 80, 220, 12, true));
    add(page, line(u"Figure 1. Words and their boxes.", 310, 220));
    const PageLines lines = layOutPage(std::move(page), kA4, true);
    const std::vector<std::pair<std::u16string, PageRole>> expected{
        {u"Reading Pages by Their Words", PageRole::Title},
        {u"left column text line number 1", PageRole::Body},
        {u"left column text line number 2", PageRole::Body},
        {u"left column text line number 3", PageRole::Body},
        {u"left column text line number 4", PageRole::Body},
        {u"2.1 Template Styles", PageRole::Heading},
        {u"right column text line number 1", PageRole::Body},
        {u"right column text line number 2", PageRole::Body},
        {u"right column text line number 3", PageRole::Body},
        {u"right column text line number 4", PageRole::Body},
        {u"Figure 1. Words and their boxes.", PageRole::FigureCaption},
    };
    EXPECT_EQ(rolesOf(lines), expected);
}

// Two Japanese columns on one baseline grid, with what else a real page sets beside them:
// each column is read whole before the next, and no line holds text of both.
TEST(PageLayoutTest, JapaneseColumnsStayApartBesideWhatElseThePageSets) {
    struct Case {
        const char* name;
        double rightX;  // where the right column's text starts
        void (*extra)(std::vector<PageWord>&);
    };
    const Case cases[] = {
        // The page number in the middle of the foot, inside a narrow gutter.
        {"page number in the gutter", 305,
         [](std::vector<PageWord>& page) { add(page, line(u"12", 293, 800)); }},
        // A warning sign three lines tall at the head of a right-hand line.
        {"large sign in a column", 350,
         [](std::vector<PageWord>& page) { add(page, line(u"☡", 310, 186, 36)); }},
    };
    for (const Case& each : cases) {
        std::vector<PageWord> page;
        for (int row = 0; row < 12; ++row) {
            const double y = 150 + 12 * double(row);
            add(page, line(u"左の段の本文がここに続いていて段の端まで届く行", 60, y));
            add(page, line(u"右の段の本文がここに続く行です", each.rightX, y));
        }
        each.extra(page);
        const PageLines lines = layOutPage(std::move(page), kA4, false);
        bool rightSeen = false;
        std::size_t left = 0;
        for (const PageLine& current : lines) {
            const bool isLeft = current.text.find(u'左') != std::u16string::npos;
            const bool isRight = current.text.find(u'右') != std::u16string::npos;
            EXPECT_FALSE(isLeft && isRight) << each.name;
            EXPECT_FALSE(isLeft && rightSeen) << each.name;
            rightSeen = rightSeen || isRight;
            left += isLeft;
        }
        EXPECT_EQ(left, 12u) << each.name;
    }
}

// A list's terms stand at the right column's left edge, its items' text further in: the
// column is read after the left one, each term in the line of its item.
TEST(PageLayoutTest, AColumnWithTheTermsOfAListIsStillAColumn) {
    std::vector<PageWord> page;
    for (int row = 0; row < 12; ++row) {
        const double y = 150 + 12 * double(row);
        add(page, line(u"左の段の本文がここに続いていて段の端まで届", 60, y));
        if (row % 3 == 0) add(page, line(u"--outfile", 310, y));
        add(page, line(u"右の段の項目を説く行", 380, y));
    }
    const PageLines lines = layOutPage(std::move(page), kA4, false);
    ASSERT_EQ(lines.size(), 24u);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].text.front(), k < 12 ? u'左' : (k % 3 == 0 ? u'-' : u'右')) << k;
    }
}

// A list whose marks stand at the column's edge, one of them a glyph its bitmap font names
// by no character (it comes out as its code, U+0088): each item starts a block, its later
// lines hang under its text and go on with it, and so do the deeper lines of a note and of
// a reference.
TEST(PageLayoutTest, ListItemsAndTheirHangingLinesAtTheColumnsEdge) {
    const double text = 60 + 5 + 10.0 / 3;  // after a mark and a space
    const std::vector<std::tuple<std::u16string, double, bool>> rows = {
        {u"段落の最初の行で字下げから始まる行です。", 70, true},
        {u"続く行は左端から始まり段落の終わりです。", 60, false},
        {u"• 一つ目の項目は行の端に印があって長く続い", 60, true},
        {u"て、次の行はその文の下に揃います。", text, false},
        {u"※注の最初の行は項目の文と同じ所に立ち、", text, true},
        {u"次の行はさらに深く下がって続いてゆき、", text + 10, false},
        {u"\u0088 二つ目の項目は名のない字形の印で始まる行", 60, true},
        {u"で、この行も印の後の文の下に揃う。", text, false},
        // A reference's first line runs on; a display after a sentence's end does not.
        {u"参考文献の最初の行は字下げされて終わらず", 70, true},
        {u"続きの行はさらに深く下がる。", 80, false},
        {u"例えば以下のようになる長い一行の段落です。", 70, true},
        {u"\\usepackage{foo}", 80, true},
    };
    std::vector<PageWord> page;
    for (std::size_t k = 0; k < rows.size(); ++k)
        add(page, line(std::get<0>(rows[k]), std::get<1>(rows[k]), 150 + 14 * double(k)));
    std::vector<LaidPage> pages{laidPage(layOutPage(std::move(page), kA4, false), kA4)};
    markBlockStarts(pages);
    ASSERT_EQ(pages[0].lines.size(), rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k)
        EXPECT_EQ(pages[0].lines[k].startsBlock, std::get<2>(rows[k])) << k;
}

TEST(PageLayoutTest, SmallLinesAtAColumnsFootAreFootnotesEachOfItsOwn) {
    std::vector<PageWord> page;
    for (int row = 0; row < 30; ++row)
        add(page, line(u"本文の行がここに続いています。本文の行がここに続く", 60,
                       100 + 18 * double(row)));
    add(page, line(u"*1 一つ目の脚注です。", 60, 700, 8));
    add(page, line(u"*2 二つ目の脚注です。", 60, 711, 8));
    add(page, line(u"本文と同じ大きさの行", 60, 650));
    const PageLines lines = layOutPage(std::move(page), kA4, false);
    ASSERT_GE(lines.size(), 3u);
    // The body line drawn last still stands in its place, above the notes.
    EXPECT_EQ(lines[lines.size() - 3].text, u"本文と同じ大きさの行");
    EXPECT_EQ(lines[lines.size() - 2].text, u"*1 一つ目の脚注です。");
    EXPECT_EQ(lines[lines.size() - 1].text, u"*2 二つ目の脚注です。");
    for (std::size_t k = lines.size() - 2; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].role, PageRole::Footnote) << k;
        EXPECT_TRUE(lines[k].startsBlock) << k;
    }
}

// What stands below the notes at the page's foot (a page number, a running foot in the
// text's size) is furniture: the notes above it are still notes.
TEST(PageLayoutTest, FootnotesAboveThePagesFurnitureAreFootnotes) {
    struct Case {
        const char* name;
        std::u16string foot;
        double size;
    };
    const std::vector<Case> cases{
        {"nothing", u"", 10},
        {"page number", u"12", 10},
        {"running foot", u"Proceedings of the Test Conference", 10},
    };
    for (const Case& each : cases) {
        std::vector<PageWord> page;
        for (int row = 0; row < 30; ++row)
            add(page, line(u"running text of the page that goes on and on to the column's edge", 60,
                           100 + 18 * double(row)));
        add(page, line(u"1 The first note.", 60, 700, 8));
        add(page, line(u"2 The second note.", 60, 711, 8));
        if (!each.foot.empty()) add(page, line(each.foot, 250, 790, each.size));
        const PageLines lines = layOutPage(std::move(page), kA4, false);
        const std::size_t notes = lines.size() - (each.foot.empty() ? 2 : 3);
        ASSERT_GE(lines.size(), 32u) << each.name;
        for (std::size_t k = notes; k < notes + 2; ++k) {
            EXPECT_EQ(lines[k].role, PageRole::Footnote) << each.name << " " << k;
            EXPECT_TRUE(lines[k].startsBlock) << each.name << " " << k;
        }
    }
}

// A caption reads on only where its lines stand: under its left edge, centred as it is, or
// on from a line that ran to the column's edge; the first row of a table under a centred
// caption is no part of it. The lettered notes under a table's rows are notes, each with
// its lines; a sentence that starts with "Table" is running text.
TEST(PageLayoutTest, CaptionsAndTableNotesKeepTheirOwnLines) {
    std::vector<PageWord> page;
    const double left = 60;
    const std::u16string full = u"running text of the page that goes on and on to the column edge";
    add(page, line(full, left, 100));
    add(page,
        line(u"Table captions are placed above the table, as this text says here", left, 112));
    add(page, line(full, left, 124));
    add(page, line(u"Table 1: Frequency of Special Characters", 184, 150));
    add(page, line(u"Non-English or Math Frequency Comments", 100, 162));
    add(page, line(u"Ø", 100, 176, 8));
    add(page, line(u"1 in 1,000", 150, 176, 8));
    add(page, line(u"For Swedish names", 230, 176, 8));
    add(page, line(u"a Some tables require notes, and this one is long", 100, 190, 7));
    add(page, line(u"that run on.", 100, 198, 7));
    add(page, line(u"b A second note.", 100, 206, 7));
    add(page, line(full, left, 230));
    add(page, line(u"Figure 2: A caption long enough to run from its left edge on to the far", left,
                   254));
    add(page, line(u"edge of it, and its second line.", left, 266));
    const PageLines lines = layOutPage(std::move(page), kA4, false);
    const std::vector<std::pair<std::u16string, PageRole>> expected{
        {full, PageRole::Body},
        {u"Table captions are placed above the table, as this text says here", PageRole::Body},
        {full, PageRole::Body},
        {u"Table 1: Frequency of Special Characters", PageRole::TableCaption},
        {u"Non-English or Math Frequency Comments", PageRole::Body},
        {u"Ø 1 in 1,000 For Swedish names", PageRole::TableRow},
        {u"a Some tables require notes, and this one is long", PageRole::Footnote},
        {u"that run on.", PageRole::Footnote},
        {u"b A second note.", PageRole::Footnote},
        {full, PageRole::Body},
        {u"Figure 2: A caption long enough to run from its left edge on to the far",
         PageRole::FigureCaption},
        {u"edge of it, and its second line.", PageRole::FigureCaption},
    };
    EXPECT_EQ(rolesOf(lines), expected);
    ASSERT_EQ(lines.size(), expected.size());
    EXPECT_TRUE(lines[6].startsBlock);
    EXPECT_FALSE(lines[7].startsBlock);
    EXPECT_TRUE(lines[8].startsBlock);
    EXPECT_FALSE(lines[11].startsBlock);
}

TEST(PageLayoutTest, CaptionLabelsNeedANumber) {
    const std::vector<std::pair<std::u16string, PageRole>> cases{
        {u"Table 2: Results", PageRole::TableCaption},
        {u"TABLE IV. Results", PageRole::TableCaption},
        {u"Figure iii: A view", PageRole::FigureCaption},
        {u"Fig. 3 Boxes", PageRole::FigureCaption},
        {u"Table captions are placed above the table.", PageRole::Body},
        {u"Figure vivid colours.", PageRole::Body},
        {u"Figure Mix", PageRole::Body},
    };
    for (const auto& [text, role] : cases) EXPECT_EQ(captionRole(text), role) << int(role);
}

TEST(PageLayoutTest, RunningHeadsAndPageNumbersComeBackAcrossPages) {
    std::vector<LaidPage> pages;
    for (int number = 1; number <= 3; ++number) {
        std::vector<PageWord> page;
        add(page, line(u"Journal of Tests, Vol. " + std::u16string(1, u'0' + number), 60, 40, 9));
        for (int row = 0; row < 10; ++row)
            add(page,
                line(u"running text of the page that goes on and on", 60, 120 + 14 * double(row)));
        add(page, line(std::u16string(1, u'0' + number), 290, 800));
        pages.push_back(laidPage(layOutPage(std::move(page), kA4, false), kA4));
    }
    markFurniture(pages);
    markBlockStarts(pages);
    for (const LaidPage& page : pages) {
        EXPECT_EQ(page.lines.front().role, PageRole::Header);
        EXPECT_EQ(page.lines.back().role, PageRole::Footer);
        EXPECT_EQ(page.lines[1].role, PageRole::Body);
    }
    // The text runs on from one page into the next: no new paragraph at a page's top.
    EXPECT_FALSE(pages[1].lines[1].startsBlock);
    EXPECT_TRUE(pages[0].lines[1].startsBlock);
}

// A running head whose cells stand on both sides of the gutter is read first, left cell
// then right, and a running foot of two lines set close together is furniture. A head row
// of two cells is a head on a document's only page too, where nothing comes back.
TEST(PageLayoutTest, RunningHeadCellsAndTwoLineFeetAreReadWhereTheyStand) {
    const auto pageOf = [](int number) {
        const std::u16string digit(1, char16_t(u'0' + number));
        std::vector<PageWord> page;
        add(page, line(u"Journal of Tests", 50, 40, 9));
        add(page, line(u"Author et al. " + digit, 480, 40, 9));
        for (int row = 0; row < 20; ++row) {
            const double y = 120 + 14 * double(row);
            add(page, line(u"left column text that runs on to the gutter of it", 50, y));
            add(page, line(u"right column text that runs on to the margin of it", 310, y));
        }
        add(page, line(u"Proc. Tests 0 (2026), paper " + digit, 50, 790, 7));
        add(page, line(u"Page " + digit + u"/3", 265, 799, 8));
        return laidPage(layOutPage(std::move(page), kA4, false), kA4);
    };
    for (const int count : {3, 1}) {
        std::vector<LaidPage> pages;
        for (int number = 1; number <= count; ++number) pages.push_back(pageOf(number));
        markFurniture(pages);
        markBlockStarts(pages);
        for (const LaidPage& page : pages) {
            ASSERT_EQ(page.lines.size(), 44u);
            EXPECT_EQ(page.textOf(page.lines[0]), u"Journal of Tests");
            EXPECT_EQ(page.lines[0].role, PageRole::Header) << count;
            EXPECT_EQ(page.lines[1].role, PageRole::Header) << count;
            EXPECT_EQ(page.textOf(page.lines[2]),
                      u"left column text that runs on to the gutter of it");
            EXPECT_EQ(page.lines[43].role, PageRole::Footer) << count;
        }
        if (count == 1) continue;
        // The right column goes on from the left one: the head no longer stands between.
        EXPECT_FALSE(pages[0].lines[22].startsBlock);
        EXPECT_EQ(pages[1].textOf(pages[1].lines[1]), u"Author et al. 2");
        EXPECT_EQ(pages[1].lines[42].role, PageRole::Footer);
        EXPECT_EQ(pages[1].textOf(pages[1].lines[43]), u"Page 2/3");
    }
}

// The line numbers of a draft, small and in line at their right edges, stand in the left
// margin and in the gutter (close after the left column's lines). They are left out and
// the columns read one after the other; the marks of footnotes, counting up the same way
// but with their text right after them, stay.
TEST(PageLayoutTest, ADraftsLineNumbersAreLeftOutNotesKeepTheirMarks) {
    std::vector<PageWord> page;
    for (int row = 0; row < 6; ++row) {
        const double y = 150 + 12 * row;
        const std::u16string number = std::u16string(1, u'1' + row);
        add(page, line(u"left column line " + number + u" runs to the gutter", 60, y));
        add(page, line(u"right column line " + number + u" runs to the margin", 320, y));
        // Right edges at 52 and 314: the numbers' widths differ, their ends do not.
        add(page, line(std::u16string(row == 5 ? u"1" : u"") + number, row == 5 ? 46 : 49, y, 6));
        add(page, line(std::u16string(row == 5 ? u"2" : u"1") + number, 308, y, 6));
    }
    for (int note = 0; note < 3; ++note)
        add(page, line(std::u16string(1, u'1' + note), 60, 700 + 10 * note, 6));
    for (int note = 0; note < 3; ++note)
        add(page, line(u"A note at the foot of the page.", 63.5, 700 + 10 * note, 8));
    const PageLines lines = layOutPage(std::move(page), kA4, false);
    std::vector<std::u16string> texts;
    for (const PageLine& each : lines) texts.push_back(each.text);
    const std::vector<std::u16string> expected{
        u"left column line 1 runs to the gutter",  u"left column line 2 runs to the gutter",
        u"left column line 3 runs to the gutter",  u"left column line 4 runs to the gutter",
        u"left column line 5 runs to the gutter",  u"left column line 6 runs to the gutter",
        u"1A note at the foot of the page.",       u"2A note at the foot of the page.",
        u"3A note at the foot of the page.",       u"right column line 1 runs to the margin",
        u"right column line 2 runs to the margin", u"right column line 3 runs to the margin",
        u"right column line 4 runs to the margin", u"right column line 5 runs to the margin",
        u"right column line 6 runs to the margin",
    };
    EXPECT_EQ(texts, expected);
}

// A bold heading run in before its paragraph's text becomes a line of its own, and an
// italic one after a heading's label; a label closed by a colon stays in its line. A numbered
// heading right under another is a heading of its own, and so is a short line in italics
// set apart from the text.
TEST(PageLayoutTest, RunInAndStackedHeadingsStandAlone) {
    std::vector<PageWord> page;
    add(page, line(u"A RESEARCH METHODS", 60, 100, 10, true));
    add(page, line(u"A.1 Part One", 60, 112, 10, true));
    for (int row = 0; row < 3; ++row)
        add(page, line(u"running text of the paragraph goes on here", 60, 126 + 12 * row));
    add(page, line(u"Syntax.", 60, 180, 10, true));
    add(page, line(u"The argument may be a single key", 98.3, 180));
    add(page, line(u"running text of the paragraph goes on here", 60, 192));
    add(page, line(u"Note:", 60, 204, 10, true));
    add(page, line(u"this label belongs to the text.", 88.3, 204));
    // In italics, only after a heading's label: else it is emphasis.
    add(page, italic(line(u"b. Eliding", 60, 222)));
    add(page, line(u"repeated fields of a reference", 113.3, 222));
    add(page, italic(line(u"Emphasis", 60, 240)));
    add(page, line(u"starts this paragraph of text", 103.3, 240));
    // After a label, in italics, run in without a full stop or room above.
    add(page, italic(line(u"c. Note (run in)", 60, 252)));
    add(page, line(u"the text of the note goes on", 140, 252));
    // A short line all in italics, with room above it.
    add(page, italic(line(u"An example subsubsection", 60, 274)));
    add(page, line(u"running text of the paragraph goes on here", 60, 286));
    // Centred in an italic face with room above: mathematics set on its own.
    add(page, italic(line(u"f of x and y", 120, 306)));
    add(page, line(u"running text of the paragraph goes on here", 60, 326));
    const PageLines lines = layOutPage(std::move(page), kA4, false);
    const std::vector<std::pair<std::u16string, PageRole>> expected{
        {u"A RESEARCH METHODS", PageRole::Heading},
        {u"A.1 Part One", PageRole::Heading},
        {u"running text of the paragraph goes on here", PageRole::Body},
        {u"running text of the paragraph goes on here", PageRole::Body},
        {u"running text of the paragraph goes on here", PageRole::Body},
        {u"Syntax.", PageRole::Heading},
        {u"The argument may be a single key", PageRole::Body},
        {u"running text of the paragraph goes on here", PageRole::Body},
        {u"Note: this label belongs to the text.", PageRole::Body},
        {u"b. Eliding", PageRole::Heading},
        {u"repeated fields of a reference", PageRole::Body},
        {u"Emphasis starts this paragraph of text", PageRole::Body},
        {u"c. Note (run in)", PageRole::Heading},
        {u"the text of the note goes on", PageRole::Body},
        {u"An example subsubsection", PageRole::Heading},
        {u"running text of the paragraph goes on here", PageRole::Body},
        {u"f of x and y", PageRole::Body},
        {u"running text of the paragraph goes on here", PageRole::Body},
    };
    EXPECT_EQ(rolesOf(lines), expected);
    ASSERT_EQ(lines.size(), expected.size());
    EXPECT_TRUE(lines[1].startsBlock) << "a second heading, not the first one's second line";
    EXPECT_TRUE(lines[6].startsBlock);
}

// On a page of references in a smaller size, the running text above them is larger than
// the page's usual size; set flush to both edges, it is still running text.
TEST(PageLayoutTest, RunningTextLargerThanMostOfThePageIsNoHeading) {
    std::vector<PageWord> page;
    add(page, line(u"Conclusions", 60, 100, 10, true));
    for (int row = 0; row < 3; ++row)
        add(page, line(u"running text of the paragraph goes on here", 60, 114 + 12 * row));
    for (int row = 0; row < 40; ++row)
        add(page, line(u"[12] A. Author. A cited work, in small type.", 60, 170 + 10 * row, 8));
    const PageLines lines = layOutPage(std::move(page), kA4, false);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].role, PageRole::Heading);
    for (std::size_t k = 1; k < 4; ++k) EXPECT_EQ(lines[k].role, PageRole::Body) << k;
}

TEST(PageLayoutTest, LigaturesAreExpanded) {
    std::u16string text;
    for (const char32_t c : {U'ﬁ', U'l', U'e', U' ', U'ﬃ', U'ﬆ', U'𝑥'}) appendExpanded(text, c);
    EXPECT_EQ(text, u"file ffist𝑥");
}

}  // namespace
