// The report line and the detection line of one file.
#include "cli/report.h"

#include "cli/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zunvelo::cli {
namespace {

using enum platform::Failure;

// `reason`: what was thrown, which the tool says as it stands.
run::RunResult result(platform::Failure failure, std::size_t replaced = 0,
                      std::string reason = {}) {
    run::RunResult r;
    r.failure = failure;
    r.characters.replaced = replaced;
    if (failure != None)
        r.message = {.id = platform::MessageId::Unexpected, .detail = std::move(reason)};
    r.codePage = 932;
    return r;
}

TEST(ReportLine, MarkPathAndReasonOrCount) {
    EXPECT_EQ(reportLine("a.txt", result(None)), "o\ta.txt\n");
    EXPECT_EQ(reportLine("a.txt", result(None, 3)), "o\ta.txt\t3\n");
    // A reason never breaks the one-line-per-file format.
    EXPECT_EQ(reportLine("b.txt", result(CannotRead, 0, "cannot read\n'b.txt':\tgone")),
              "x\tb.txt\tcannot read 'b.txt': gone\n");
    EXPECT_EQ(detectionLine("c.txt", result(None)), "932\tc.txt\n");
    EXPECT_EQ(detectionLine("d.txt", result(CannotRead, 0, "no such file")),
              "x\td.txt\tno such file\n");
}

TEST(ReportLine, NamesTheMostFrequentCharactersWrittenAsQuestionMarks) {
    run::RunResult r = result(None);
    // An invisible one by its code alone; six kinds of character, five named.
    for (const char32_t c :
         {U'\u200C', U'\u200C', U'\u200C', U'•', U'•', U'ﬁ', U'⟨', U'⟩', U'\U0001D465'})
        r.characters.noteReplaced(c);
    r.characters.nearest = 7;
    EXPECT_EQ(reportLine("a.txt", r),
              "o\ta.txt\t9\tU+200C ×3, • U+2022 ×2, ⟨ U+27E8 ×1, ⟩ U+27E9 ×1, ﬁ U+FB01 ×1, "
              "...; nearest 7\n");
    // Nothing written as '?', but some as close characters: the count says 0.
    r.characters = {};
    r.characters.bestFit = 2;
    EXPECT_EQ(reportLine("a.txt", r), "o\ta.txt\t0\tbest-fit 2\n");
}

// The tool words a message itself, its English first and the window's Japanese beside it.
TEST(ReportLine, AMessageComesInEnglishAndJapanese) {
    run::RunResult tooLong = result(NameTooLong);
    tooLong.message = {.id = platform::MessageId::NameTooLong, .file = "a.整形済.txt"};
    EXPECT_EQ(reportLine("a.txt", tooLong),
              "x\ta.txt\tthe formatted file's name would be longer than 260 characters, so it "
              "was not saved "
              "(整形済みテキストファイルのファイル名の長さが260文字を超えたので保存できませんでした"
              "。)\n");
}

TEST(MessageText, TheDialogsMessagesHaveTheirEnglishThenTheirJapanese) {
    const struct {
        platform::MessageId id;
        std::string text;
    } cases[] = {
        {platform::MessageId::NameTooLong,
         "the formatted file's name would be longer than 260 characters, so it was not saved "
         "(整形済みテキストファイルのファイル名の長さが260文字を超えたので保存できませんでした。)"},
        {platform::MessageId::DetectionFailed, "the code page could not be detected automatically "
                                               "(文字コードの自動推定ができませんでした。)"},
        {platform::MessageId::ConversionFailed,
         "the text could not be converted from its code page "
         "(文字コードの変換ができませんでした。)"},
    };
    for (const auto& c : cases) EXPECT_EQ(messageText({.id = c.id, .codePage = 932}), c.text);
    EXPECT_EQ(messageText({}), "");
}

// Any other message is the tool's English alone, its values in their places; a value the
// message does not have leaves out the words around it.
TEST(MessageText, OtherMessagesAreEnglishWithTheirValues) {
    const struct {
        platform::Message message;
        std::string text;
    } cases[] = {
        {{.id = platform::MessageId::FileBeyondLimit, .file = "a.txt", .size = 10, .limit = 9},
         "a.txt: the file (10 bytes) is too large: the limit is 9 bytes"},
        {{.id = platform::MessageId::CodePageNotSupported,
          .file = "a.txt",
          .codePageName = "12345"},
         "a.txt: code page 12345: not supported"},
        {{.id = platform::MessageId::CodePageNotSupported, .codePageName = "12345"},
         "code page 12345: not supported"},
        {{.id = platform::MessageId::PdfPageMissing, .page = 2, .pageCount = 3},
         "the PDF is damaged or truncated: page 2 of 3 cannot be read"},
        {{.id = platform::MessageId::PdfPageMissing,
          .page = 2,
          .pageCount = 3,
          .detail = "no object"},
         "the PDF is damaged or truncated: page 2 of 3 cannot be read (no object)"},
        {{.id = platform::MessageId::TargetNotRegular, .file = "a.整形済.txt"},
         "cannot write 'a.整形済.txt': it is not a regular file"},
        {{.id = platform::MessageId::TargetNotRegular,
          .file = "a.整形済.txt",
          .other = "/dev/null"},
         "cannot write 'a.整形済.txt': '/dev/null' is not a regular file"},
        {{.id = platform::MessageId::PatternFailedAtLine,
          .kind = "Section",
          .place = 4,
          .detail = "ICU"},
         "Section: the pattern could not be searched in line 4 (ICU)"},
        // A value is put in as it is, braces and brackets too.
        {{.id = platform::MessageId::ReadFailed, .file = "[{x}].txt", .detail = "{detail}"},
         "[{x}].txt: {detail}"},
    };
    for (const auto& c : cases) EXPECT_EQ(messageText(c.message), c.text);
}

// Every message has words of the tool's, and none leaves a name of a value unfilled.
TEST(MessageText, EveryMessageHasItsWords) {
    const platform::Message full{.id = platform::MessageId::None,
                                 .file = "f",
                                 .other = "o",
                                 .kind = "k",
                                 .codePage = 1,
                                 .codePageName = "n",
                                 .page = 1,
                                 .pageCount = 1,
                                 .place = 1,
                                 .size = 1,
                                 .limit = 1,
                                 .owner = 1,
                                 .group = 1,
                                 .detail = "d"};
    for (std::size_t i = 1; i < platform::kMessageIdCount; ++i) {
        platform::Message message = full;
        message.id = static_cast<platform::MessageId>(i);
        SCOPED_TRACE(i);
        const std::string text = messageText(message);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find_first_of("{}[]|"), std::string::npos) << text;
    }
}

TEST(ReportLine, TheMarkComesFromTheFailureAlone) {
    // A line can never say "x" without a failure, nor "o" with one.
    for (const platform::Failure failure : {None, NameTooLong, CannotRead, TooLarge, NotSupported,
                                            CannotWrite, SearchError, Unexpected}) {
        const run::RunResult r = result(failure, 0, "why");
        SCOPED_TRACE(static_cast<int>(failure));
        const bool failed = failure != None;
        EXPECT_EQ(reportLine("a.txt", r), failed ? "x\ta.txt\twhy\n" : "o\ta.txt\n");
        EXPECT_EQ(detectionLine("a.txt", r), failed ? "x\ta.txt\twhy\n" : "932\ta.txt\n");
    }
}

TEST(ReportLine, ControlCharactersInANameAreEscapedSoEachFileKeepsOneLine) {
    using namespace std::string_literals;
    struct Case {
        std::string name;
        std::string printed;
    };
    const Case cases[] = {
        {"plain name.txt", "plain name.txt"},
        {"論文 (1).txt", "論文 (1).txt"},
        // Without a control character a backslash stays single: Windows paths are kept.
        {"C:\\papers\\a.txt", "C:\\papers\\a.txt"},
        {"a\nb.txt", "a\\nb.txt"},
        {"a\tb\r.txt", "a\\tb\\r.txt"},
        {"nul\0bell\a.txt"s, "nul\\x00bell\\x07.txt"},
        {"esc\x1b[31m del\x7f", "esc\\x1b[31m del\\x7f"},
        // With one, a backslash is doubled, so that "\\n" and a line break stay apart.
        {"back\\n\n", "back\\\\n\\n"},
        // Bytes that are no UTF-8 (a name from a Shift-JIS disk, a cut or overlong form, a
        // surrogate) are escaped the same way; well-formed characters around them stay.
        {"\x98\x5f\x95\xb6.txt", "\\x98_\\x95\\xb6.txt"},
        {"論\xe6\x96.txt", "論\\xe6\\x96.txt"},
        {"\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80",
         "\\xc0\\xaf \\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80"},
        {"C:\\\xff", "C:\\\\\\xff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(reportLine(c.name, result(None)), "o\t" + c.printed + "\n");
        EXPECT_EQ(reportLine(c.name, result(CannotRead, 0, "gone")),
                  "x\t" + c.printed + "\tgone\n");
        EXPECT_EQ(detectionLine(c.name, result(None)), "932\t" + c.printed + "\n");
    }
    // A reason names the file too.
    EXPECT_EQ(reportLine("a", result(CannotRead, 0, "'\x98.txt': gone")),
              "x\ta\t'\\x98.txt': gone\n");
}

}  // namespace
}  // namespace zunvelo::cli
