// Recognition beyond the first window: a page carried over from the file before that does
// not fit the next file, evidence that first shows after 10,000 bytes of ASCII, and a page
// that meets an undefined sequence later in the file.

#include "decode/code_page_list.h"
#include "decode/code_page_service.h"
#include "decode/text_decoder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace zunvelo::decode {
namespace {

using namespace std::literals;
using test::bytesOf;
using test::codeUnits;
using test::encodeAs;

// A page of a paper, long enough that reading it in a wrong Japanese page meets bytes
// that page does not define.
constexpr std::u16string_view kPaper =
    u"1. はじめに\n"
    u"本研究では、論文から取り出したテキストに残る不要な改行を取り除き、段落ごとに\n"
    u"一行へまとめる方法を検討する。見出しや柱、ページ番号を行ごとに識別し、それ以外の\n"
    u"行は直前の要素へつなげる。句点で終わる行は段落の終わりとみなす。\n"
    u"2. 実験\n"
    u"日本語の論文三十編を用いて、結合の誤りと文字化けの有無を調べた。\n";

std::u16string decoded(const std::string& bytes, int requestedCodePage, bool carried, int& codePage,
                       bool& afresh) {
    TextDecoder decoder;
    decoder.setCarriedCodePage(carried);
    std::u16string text;
    EXPECT_TRUE(decoder.decodeBytes(bytesOf(bytes), text, requestedCodePage).ok());
    codePage = decoder.codePage();
    afresh = decoder.recognisedAfresh();
    return text;
}

TEST(CarriedCodePage, AFileTheCarriedPageCannotReadIsRecognisedAfresh) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        int codePage;  // the second file's
        bool afresh;
    };
    const Case cases[] = {
        {"Utf8ThenShiftJis", "UTF-8", "windows-932", 932, true},
        {"ShiftJisThenUtf8", "windows-932", "UTF-8", 65001, true},
        {"ShiftJisThenEucJp", "windows-932", "EUC-JP", 51932, true},
        // Several Shift-JIS files keep 932 without recognition.
        {"ShiftJisThenShiftJis", "windows-932", "windows-932", 932, false},
    };
    for (const Case& c : cases) {
        int firstPage = 0;
        bool afresh = false;
        decoded(encodeAs(kPaper, c.first), kAutomaticCodePage, false, firstPage, afresh);
        int secondPage = 0;
        const std::u16string text =
            decoded(encodeAs(kPaper, c.second), firstPage, true, secondPage, afresh);
        EXPECT_EQ(secondPage, c.codePage) << c.name;
        EXPECT_EQ(afresh, c.afresh) << c.name;
        EXPECT_EQ(codeUnits(text), codeUnits(kPaper)) << c.name;
    }
}

TEST(CarriedCodePage, APageChosenForTheFileIsUsedWhateverItReads) {
    int codePage = 0;
    bool afresh = true;
    const std::u16string text =
        decoded(encodeAs(kPaper, "windows-932"), 65001, false, codePage, afresh);
    EXPECT_EQ(codePage, 65001);
    EXPECT_FALSE(afresh);
    EXPECT_NE(text.find(u'\uFFFD'), std::u16string::npos);
}

// English lines, all ASCII, past the detection window.
std::u16string asciiHead() {
    std::u16string head;
    while (head.size() < 12000)
        head += u"The Debian Reference is intended to provide a broad overview of the system.\n";
    return head;
}

TEST(LaterEvidence, TheFirstNonAsciiAfterTheWindowDecidesThePage) {
    struct Case {
        const char* name;
        const char* converter;
        std::u16string_view tail;
        int codePage;  // 0: any page that gives the text
    };
    const Case cases[] = {
        {"Utf8Japanese", "UTF-8", u"パッケージのリファレンスです。日本語の説明。\n", 65001},
        {"Utf8EnDash", "UTF-8", u"See pages 701\u2013712.\n", 65001},
        {"EucJp", "EUC-JP", u"パッケージのリファレンスです。日本語の説明。\n", 51932},
        {"ShiftJis", "windows-932", u"パッケージのリファレンスです。日本語の説明。\n", 932},
        {"Cp1252French", "windows-1252", u"Le café est très apprécié à Genève, déjà.\n", 0},
        {"Utf8French", "UTF-8", u"Le café est très apprécié à Genève, déjà.\n", 65001},
        {"Utf8Russian", "UTF-8", u"Это справочник по системе Debian для пользователей.\n", 65001},
        {"Koi8R", "KOI8-R", u"Это справочник по системе Debian для пользователей.\n", 20866},
    };
    const std::u16string head = asciiHead();
    for (const Case& c : cases) {
        const std::u16string expected = head + std::u16string(c.tail) + head;
        int codePage = 0;
        bool afresh = false;
        const std::u16string text =
            decoded(encodeAs(expected, c.converter), kAutomaticCodePage, false, codePage, afresh);
        if (c.codePage != 0) {
            EXPECT_EQ(codePage, c.codePage) << c.name;
        }
        EXPECT_EQ(codeUnits(text.substr(head.size())), codeUnits(expected.substr(head.size())))
            << c.name;
    }
}

TEST(LaterEvidence, AFileOfSevenBitBytesThroughoutKeepsShiftJis) {
    const std::u16string head = asciiHead() + asciiHead();
    int codePage = 0;
    bool afresh = false;
    const std::u16string text =
        decoded(encodeAs(head, "UTF-8"), kAutomaticCodePage, false, codePage, afresh);
    EXPECT_EQ(codePage, 932);
    EXPECT_EQ(text, head);
}

// A service whose candidates and faults the test sets: each window's candidates come from
// `candidatesFor`, and `isBad` tells which bytes a page reads as bad sequences.
class StandInService : public CodePageService {
public:
    std::function<std::vector<int>(std::string_view)> candidatesFor;
    std::function<bool(int, char)> isBad;

    std::optional<std::vector<int>> detectCandidates(
        std::span<const std::byte> window) const override {
        return candidatesFor(
            std::string_view(reinterpret_cast<const char*>(window.data()), window.size()));
    }

    ConversionStatus convert(std::span<const std::byte> bytes, int codePage,
                             std::u16string& text) const override {
        for (const std::byte b : bytes) {
            const char c = static_cast<char>(b);
            text += isBad(codePage, c) ? u'\uFFFD' : static_cast<char16_t>(c);
        }
        return ConversionStatus::Converted;
    }
};

TEST(LaterEvidence, APageMeetingAnUndefinedSequenceLaterGivesWayOnlyToACleanReading) {
    // The window names 932; a stretch with 'X', which 932 does not define, names `later`.
    struct Case {
        const char* name;
        int later;
        std::vector<int> badFor;  // pages that read 'X' as a bad sequence
        int codePage;
    };
    const Case cases[] = {
        {"ACleanLaterPageIsTaken", 51932, {932}, 51932},
        {"ALaterPageWithFaultsOfItsOwnIsNot", 1252, {932, 1252}, 932},
    };
    for (const Case& c : cases) {
        StandInService service;
        service.candidatesFor = [&](std::string_view window) {
            return window.find('X') == std::string_view::npos ? std::vector{932}
                                                              : std::vector{c.later};
        };
        service.isBad = [&](int page, char ch) {
            return ch == 'X' && std::ranges::find(c.badFor, page) != c.badFor.end();
        };
        std::string file(30000, 'a');
        for (std::size_t i = 99; i < file.size(); i += 100) file[i] = '\n';
        file[25000] = 'X';
        TextDecoder decoder(nullptr, &service);
        std::u16string text;
        ASSERT_TRUE(decoder.decodeBytes(bytesOf(file), text, kAutomaticCodePage).ok());
        EXPECT_EQ(decoder.codePage(), c.codePage) << c.name;
        EXPECT_EQ(text.size(), file.size()) << c.name;
    }
}

}  // namespace
}  // namespace zunvelo::decode
