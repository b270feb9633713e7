// Automatic recognition and the Auto-Select entries on real samples, through the system's
// own service.

#include "decode/candidate_detection.h"
#include "decode/text_decoder.h"
#include "decode/utf16_by_bytes.h"
#include "support/test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace zunvelo::decode {
namespace {

using namespace std::literals;
using test::bytesOf;
using test::codeUnits;
using test::encodeAs;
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
    const platform::Outcome status =
        decoder.readTextFile(fixturePath(GetParam().fixture), text, 50001);
    ASSERT_TRUE(status.ok()) << int(status.message.id);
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

struct RecognitionCase {
    const char* name;
    std::string bytes;
    int codePage;  // 0: any page that reads the text right
    std::u16string text;
};

void expectRecognised(int requestedCodePage, const std::vector<RecognitionCase>& cases) {
    for (const RecognitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextDecoder decoder;
        std::u16string text;
        ASSERT_TRUE(decoder.decodeBytes(bytesOf(c.bytes), text, requestedCodePage).ok());
        if (c.codePage != 0) {
            EXPECT_EQ(decoder.codePage(), c.codePage);
        }
        EXPECT_EQ(codeUnits(text), codeUnits(c.text));
    }
}

TEST(AutomaticRecognition, Utf16WithoutNulBytesIsToldByItsCodeUnits) {
    // Kana and kanji only: not one NUL byte. Detectors take these for GB18030.
    const std::u16string prose =
        u"これは日本語の文章です。図に結果を示す。研究の背景と目的を述べる。";
    const std::u16string katakana = u"デコード変換の結果が大きすぎますエンコーディング変換の結果";
    const std::u16string names = u"圣马力诺市圣多美和普林西比沙特阿拉伯塞内加尔塞尔维亚新加坡";
    // 932's katakana and ASCII letters read as little-endian UTF-16 give ideographs too,
    // and so do lines of Latin words.
    const std::u16string sjisText =
        u"Unicodeエスケープは\\uXXXXまたは\\UXXXXXXXXでなければなりません。\n"
        u"Unicodeのハイサロゲートはハイサロゲートに続いてはいけません。\n";
    const std::u16string latinWords = u"trumai\nts'ün-Lao\ntsaangi\ntsakhur\ntsakonien\ntsakw";
    expectRecognised(
        50001, {
                   {"JapaneseLittleEndian", utf16Bytes(prose, false), 1200, prose},
                   {"JapaneseBigEndian", utf16Bytes(prose, true), 1201, prose},
                   {"KatakanaLittleEndian", utf16Bytes(katakana, false), 1200, katakana},
                   {"KatakanaBigEndian", utf16Bytes(katakana, true), 1201, katakana},
                   {"ChineseNamesWithoutPunctuation", utf16Bytes(names, false), 1200, names},
                   {"ShiftJisKatakanaAndAscii", encodeAs(sjisText, "windows-932"), 932, sjisText},
                   {"LatinWordsOnLines", encodeAs(latinWords, "ISO-8859-1"), 0, latinWords},
               });
    // Cyrillic letters have a C0 control as their high byte, which no legacy page's text
    // holds; 、 and 。 put a few at the other offsets.
    const std::u16string cyrillicAndKana =
        u"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯとの違い、場所。";
    expectRecognised(50001, {
                                {"CyrillicAndKanaLittleEndian", utf16Bytes(cyrillicAndKana, false),
                                 1200, cyrillicAndKana},
                                {"CyrillicAndKanaBigEndian", utf16Bytes(cyrillicAndKana, true),
                                 1201, cyrillicAndKana},
                            });
    expectRecognised(
        51251, {{"CyrillicAutoSelect", utf16Bytes(cyrillicAndKana, true), 51251, cyrillicAndKana}});
}

TEST(AutomaticRecognition, ControlBytesCountWhereverTheyLieInTheWindow) {
    // One Cyrillic or Georgian letter in four code units is just enough (their high bytes
    // 04 and 10 are controls no legacy text holds); one unit more is not. The letters lie
    // at the start, at the end (past the last run of eight bytes when the length is no
    // multiple of eight) or spread, so that each is seen wherever the scan takes it.
    struct Placement {
        const char* name;
        std::function<bool(std::size_t unit, std::size_t units, std::size_t letters)> letterAt;
    };
    const std::vector<Placement> placements{
        {"AtTheStart", [](std::size_t u, std::size_t, std::size_t n) { return u < n; }},
        {"AtTheEnd", [](std::size_t u, std::size_t all, std::size_t n) { return u >= all - n; }},
        {"Spread",
         [](std::size_t u, std::size_t, std::size_t n) { return u % 4 == 0 && u / 4 < n; }},
    };
    for (const Placement& placement : placements) {
        for (const std::size_t letters : {2u, 5u, 6u, 9u}) {
            for (std::size_t units = letters * 4 - 3; units <= letters * 4 + 1; ++units) {
                std::u16string text;
                for (std::size_t u = 0; u < units; ++u)
                    text += !placement.letterAt(u, units, letters) ? u'日' : u % 2 ? u'д' : u'ა';
                for (const bool bigEndian : {false, true}) {
                    SCOPED_TRACE(std::string(placement.name) + " letters " +
                                 std::to_string(letters) + " units " + std::to_string(units) +
                                 (bigEndian ? " big-endian" : " little-endian"));
                    std::string bytes = utf16Bytes(text, bigEndian);
                    const bool enough = letters * 4 >= units && units >= 8;
                    const int expected = !enough ? 0 : bigEndian ? 1201 : 1200;
                    EXPECT_EQ(unicodeByControlBytes(bytesOf(bytes)), expected);
                    // A byte beyond the last whole unit is no unit's high byte.
                    bytes += '\x04';
                    EXPECT_EQ(unicodeByControlBytes(bytesOf(bytes)), expected);
                }
            }
        }
    }
}

TEST(AutomaticRecognition, JapaneseWithKanaIsNotReadAsAWesternPage) {
    // A line of a manual page: mostly ASCII, and uchardet names windows-1252 for it.
    const std::u16string usage =
        u"fc [-e ename] [-lnr] [first] [last] または fc -s [pat=rep] [command]\n";
    expectRecognised(50001, {
                                {"ShiftJis", encodeAs(usage, "windows-932"), 932, usage},
                                {"EucJp", encodeAs(usage, "euc-jp-2007"), 51932, usage},
                            });
}

TEST(AutomaticRecognition, AFewKanjiAmongAsciiAreNotReadAsAWesternPage) {
    // uchardet names windows-1252, which leaves 8F (週 in 932, JIS X 0212 in EUC-JP) undefined.
    const std::u16string command =
        u"uustat --command rmail --older-than 168 --kill-all --no-list --mail --notify "
        u"--comment \"Queued for over 1 week\"\n1 週";
    const std::string symbolBytes =
        "243\t163\tA3\t\xA1\xF2\tPOUND SIGN\n246\t166\tA6\t\x8F\xAA\xDE\tLATIN CAPITAL";
    const std::u16string symbols = u"243\t163\tA3\t￡\tPOUND SIGN\n246\t166\tA6\tŠ\tLATIN CAPITAL";
    expectRecognised(50001, {
                                {"ShiftJis", encodeAs(command, "windows-932"), 932, command},
                                {"EucJp", symbolBytes, 51932, symbols},
                            });
}

TEST(AutomaticRecognition, JapaneseSymbolsAmongAsciiAreNotReadAsALatinPage) {
    // Each byte from 80 up stands in a pair led by 932's row of kana or of Greek letters;
    // uchardet names windows-1252, which reads them as "ƒ¿" and "‚Ì".
    const std::u16string greek =
        u"341\t225\tE1\tα\tGREEK SMALL LETTER ALPHA\n342\t226\tE2\tβ\tGREEK SMALL "
        u"LETTER BETA\n343\t227\tE3\tγ\tGREEK SMALL LETTER GAMMA\n";
    const std::u16string kana =
        u"<username> o:<oldpass> p:<password>\ns:<shell> g:<gcos>\\n\n[p, s, g] の 3 ";
    const std::u16string french = u"Le café est très apprécié à Genève, déjà, par les élèves.\n";
    expectRecognised(50001, {
                                {"GreekTable", encodeAs(greek, "windows-932"), 932, greek},
                                {"ALoneKana", encodeAs(kana, "windows-932"), 932, kana},
                                {"FrenchStaysLatin", encodeAs(french, "windows-1252"), 0, french},
                            });
}

TEST(AutomaticRecognition, LetterBytesFarIntoALongWindowDecideIt) {
    // The detector reads a sample of a long window, the words with bytes from 80 up: the
    // letters that set Polish apart stand after 9000 bytes of English.
    std::u16string text;
    while (text.size() < 9000) text += u"The results show a clear improvement over the baseline.\n";
    text += u"Zażółć gęślą jaźń, źdźbło, śnieg i łąka nad rzeką.\n";
    expectRecognised(50001, {{"PolishAfterEnglish", encodeAs(text, "windows-1250"), 1250, text}});
}

TEST(AutomaticRecognition, AShortLineOfChineseIsNotReadAsJapanese) {
    // Each reads cleanly in a Japanese page, but as half-width katakana or rare kanji
    // without a single kana; uchardet names a Western or Arabic page for them.
    const std::u16string big5Status = u"%s 失敗：退出編碼 %d";
    const std::u16string big5Words = u"交談錯誤";
    const std::u16string gbkWords = u"鉴定故障";
    const std::u16string gbkLine = u"服务模块存在错误";
    expectRecognised(50001,
                     {
                         {"Big5Status", encodeAs(big5Status, "windows-950"), 950, big5Status},
                         {"Big5Words", encodeAs(big5Words, "windows-950"), 950, big5Words},
                         {"GbkWords", encodeAs(gbkWords, "windows-936"), 936, gbkWords},
                         {"GbkLine", encodeAs(gbkLine, "windows-936"), 936, gbkLine},
                     });
}

TEST(AutomaticRecognition, AFewCjkCharactersAmongAsciiAreNotReadAsALatinPage) {
    // Lines of catalogues and manual pages; uchardet names windows-1252 or ISO 8859-15 for
    // each, which reads their bytes as signs beside letters ("¼", "³", "¬").
    const std::u16string big5 = u"StarWriter 文件\nStuffIt 封存檔\nSubRip 字幕\nSubViewer 字幕\n";
    const std::u16string big5Names = u"挪威語\n挪威手語\n古努比亞語\n尼揚韋齊語\n尼揚科萊語\n";
    const std::u16string gbk = u"Quarto\nRA0\nRA1\nRA2\n十六开\n八开\nSRA0\nSRA1\nSRA2\n小照片\n"
                               u"Super A\nSuper B\nTabloid\nUS Legal\n";
    const std::u16string eucJp = u"PageTables %lu (Linux 2.6.18 以降)\nAmount of memory dedicated "
                                 u"to the lowest level of page tables.\n";
    const std::u16string shiftJis =
        u"ミリ\n無し\n#10 封筒\n#11 封筒\n#12 封筒\n#14 封筒\n#9 封筒\n"
        u"10x11\n10x13\n10x14\n10x15\n11x12\n11x15\n12x19\n5x7\n6x9 封筒\n";
    // Latin text whose accented letters stand side by side, or beside quotation marks and
    // no-break spaces, stays in its page.
    const std::u16string french = u"Afficher les notifications dans l’écran verrouillé\n"
                                  u"« Fenêtre actuelle » = ~1\n";
    const std::u16string german =
        u"Größe der Schriftart in Punkten\nLängengrad des Zieles\nBreitengrad des Zieles\n";
    const std::u16string polish =
        u"Zażółć gęślą jaźń\nŚcieżka certyfikacji PkiPath\nObraz programu Photoshop\n";
    expectRecognised(50001, {
                                {"Big5", encodeAs(big5, "windows-950"), 950, big5},
                                {"Big5Names", encodeAs(big5Names, "windows-950"), 950, big5Names},
                                {"Gbk", encodeAs(gbk, "windows-936"), 936, gbk},
                                {"EucJp", encodeAs(eucJp, "euc-jp-2007"), 51932, eucJp},
                                {"ShiftJis", encodeAs(shiftJis, "windows-932"), 932, shiftJis},
                                {"French", encodeAs(french, "windows-1252"), 0, french},
                                {"German", encodeAs(german, "ISO-8859-1"), 0, german},
                                {"Polish", encodeAs(polish, "windows-1250"), 0, polish},
                            });
}

TEST(AutomaticRecognition, Utf8WithSomeDamageStaysUtf8) {
    // A bad byte every three lines; read as a legacy page it came out as mojibake from
    // start to end.
    std::string file;
    while (file.size() < 20000) {
        for (int line = 0; line < 3; ++line)
            file += "本研究では新しい手法を提案し、その結果を図に示す。The method is evaluated.\n";
        file += '\xFF';
    }
    TextDecoder decoder;
    std::u16string text;
    ASSERT_TRUE(decoder.decodeBytes(bytesOf(file), text, 50001).ok());
    EXPECT_EQ(decoder.codePage(), 65001);
    EXPECT_EQ(text.substr(0, 10), u"本研究では新しい手法");
}

TEST(AutomaticRecognition, TextThatBeginsLikeUtf8IsReadInItsOwnPage) {
    // Each begins with bytes that are valid UTF-8 ("โก" in 874 is E2 A1 B8), and uchardet
    // names UTF-8 for it though a fault follows.
    const std::u16string thai = u"โกธิก\nกรีกโบราณ (ก่อน 1453)\nกรีกสมัยใหม่ (1453-)\nคุชราตี\n";
    const std::u16string ukrainian =
        u"Нілпхамарі\nНімба\nНінся-Хуейський автономний район\nНіньбінь\nНіньтуан\n";
    const std::u16string russian =
        u"тип результат функции отличается от типа строки-результата запроса\n";
    expectRecognised(50001, {
                                {"Thai", encodeAs(thai, "windows-874"), 874, thai},
                                {"Ukrainian", encodeAs(ukrainian, "windows-1251"), 1251, ukrainian},
                                {"RussianDos", encodeAs(russian, "ibm-866"), 866, russian},
                            });
}

TEST(AutomaticRecognition, WesternTextNamedADosOrMacPageIsReadAsWestern) {
    // uchardet names 852 or Mac Central European for these; 1250 reads their letters as
    // letters too ("è" as "č"), and the language the letters make decides.
    const std::u16string french =
        u"La taille du segment WAL doit être une puissance de deux entre 1 Mo et 1 Go, mais "
        u"l'en-tête du fichier indique %d octets\n";
    const std::u16string frenchList = u"lagwan\nlaha (Indonésie)\nlaha (Vietnam)\nlahanan\nlahnda\n"
                                      u"karen de Lahta\nlahu\nlahu Shi\nlohar de Lahul\n";
    const std::u16string czech = u"vnitřní chyba JIT: %d\nLicenc";
    const std::u16string german = u"Setze älteste XID im neuen Cluster\nSetze älteste "
                                  u"Multixact-ID im neuen Cluster\n";
    expectRecognised(50001, {
                                {"French", encodeAs(french, "ISO-8859-15"), 0, french},
                                {"FrenchList", encodeAs(frenchList, "windows-1252"), 0, frenchList},
                                {"German", encodeAs(german, "ISO-8859-1"), 0, german},
                                // A few words say too little of their language.
                                {"ShortCzechLine", encodeAs(czech, "windows-1250"), 1250, czech},
                            });
}

TEST(AutomaticRecognition, HzTextIsToldFromAscii) {
    const std::u16string chinese = u"第二章 实验方法\r\n这是中文的句子。\r\n";
    const std::u16string ascii = u"Type ~{ to shift and ~} to shift back.\r\n";
    expectRecognised(50001, {
                                {"Hz", encodeAs(chinese, "HZ"), 52936, chinese},
                                {"AsciiWithTheShifts", encodeAs(ascii, "US-ASCII"), 932, ascii},
                            });
    expectRecognised(50936, {
                                {"HzAutoSelect", encodeAs(chinese, "HZ"), 50936, chinese},
                                {"AsciiAutoSelect", encodeAs(ascii, "US-ASCII"), 50936, ascii},
                            });
}

TEST(AutomaticRecognition, TheDetectorsVerdictIsCheckedAgainstTheBytes) {
    const std::u16string ukrainian =
        u"Не вдалося відкрити файл: її ще не створено.\n"
        u"Перевірте, чи існує каталог і чи є у вас права доступу до нього.\n";
    const std::u16string turkish = u"Dosya “%s” bulunamadı; lütfen şifreyi değiştirin.\n";
    const std::u16string languages = u"印尼语\n拉丁国际语\n伊努伊特语\n爱尔兰语\n中古爱尔兰语\n古爱"
                                     u"尔兰语\n意大利语\n日语\n卡巴尔德";
    expectRecognised(
        50001, {
                   // uchardet names KOI8-R, which has box drawing where KOI8-U has і ї є ґ.
                   {"Koi8U", encodeAs(ukrainian, "KOI8-U"), 21866, ukrainian},
                   // uchardet names ISO-8859-9, whose bytes 93 and 94 are C1 controls.
                   {"TurkishQuotes", encodeAs(turkish, "windows-1254"), 1254, turkish},
                   // uchardet names UTF-8 for bytes that are not UTF-8; ICU's detector is asked.
                   {"GbkThatUchardetCallsUtf8", encodeAs(languages, "windows-936"), 0, languages},
               });
    expectRecognised(51251, {{"Koi8UAutoSelect", encodeAs(ukrainian, "KOI8-U"), 51251, ukrainian}});
}

TEST(AutomaticRecognition, ASingleByteVerdictYieldsToARivalReadingMoreLetters) {
    // Language names from a catalogue; uchardet names Mac Cyrillic, which reads і as ≥.
    const std::u16string ukrainian =
        u"ембера-баудо\nембера-катіо\nембера-чамі\nембера-тадо\nЕмбу\nемерільйон\nемілійська\n"
        u"емпалава\nемуму\nен\nенавене-наве\nенде\nенецька (лісова)\nтундрова енецька\nЕнга\n"
        u"енгдеву\nенгенні\nен";
    // uchardet names ISO-8859-1, which reads œ as ½.
    const std::u16string french =
        u"Le cœur du problème : une œuvre où l'on voit l'âme des sœurs et des frères.\n";
    // Messages of a package manager in windows-1250; uchardet names Big5 for them, which
    // stumbles on the 9C of "ś".
    const std::u16string polish =
        u"nieprawidłowa lub nieznana składnia nazwy wyzwalacza \"%.250s\" (w warunkach "
        u"uruchomienia wyzwalacza dla pakietu \"%.250s\")\nnieprawidłowa nazwa pakietu "
        u"\"%.250s\" w pliku wyzwalaczy odłożonych \"%.250s\"\nnieprawidłowa nazwa pakietu w "
        u"polu \"%s\": %s\nnieprawidłowy gid %s w pliku statoverride\nnieprawidłowy tryb %s w "
        u"pliku statoverride\nnieprawidłowy uid w pliku statoverride %s\nniepoprawny status\n"
        u"nieprawidłowa suma kontrolna nagłówka\nzła ścieżka %s\n";
    // Language names in ISO 8859-2; uchardet names windows-1250, which reads ź (BC) as Ľ
    // inside a word, and which would have written ś at 9C.
    const std::u16string polishNames =
        u"gudu\nguduf\nguhu-semane\nkreolski Gujany Francuskiej\nkpelle gwinejski\n"
        u"gwinejski język migowy\ngudźarati\ngule\ngumalu\ngumuz\ngunwinggu\ngorani\nguruntum\n"
        u"gusii\nkreolski gujański";
    expectRecognised(
        50001, {
                   {"MacCyrillicForWindows", encodeAs(ukrainian, "windows-1251"), 1251, ukrainian},
                   {"Latin1ForLatin9", encodeAs(french, "ISO-8859-15"), 28605, french},
                   {"Big5ForPolish", encodeAs(polish, "windows-1250"), 1250, polish},
                   {"WindowsForIso", encodeAs(polishNames, "ISO-8859-2"), 28592, polishNames},
               });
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
    const platform::Outcome status = decoder.readTextFile(fixturePath(c.fixture), text, c.codePage);
    ASSERT_TRUE(status.ok()) << int(status.message.id);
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
