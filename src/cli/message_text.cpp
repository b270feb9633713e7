/*
 * Turns a platform::Message into the sentence that the tool prints. The wording sits in one
 * constant table indexed by the numeric value of MessageId, and a compile-time check of the order
 * is what lets the lookups go by position instead of searching. messageText() finds the row of a
 * message, has fillMessageForm() put the message's details into the English form, and adds the
 * Japanese if the row has some. failureText() does the same for the message inside a run result,
 * while messageForm() hands out the English still unfilled.
 */
#include "cli/message_text.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace zunvelo::cli {
namespace {

// One row of the table. Both texts are views of string literals, so a row owns nothing and can be
// built at compile time. Lookups go by index and never read the id: it is stored so that
// inIdOrder() can compare it with the row's position.
struct MessageWords {
    platform::MessageId id;
    // A word in braces names a detail of the message, as in "{file}: {detail}". The compile-time
    // check looks at ids alone, so a misspelt placeholder still builds and shows up only when the
    // message is printed.
    std::string_view english;   // a form for fillMessageForm()
    // Appended as it stands, without passing through fillMessageForm(), so a placeholder written
    // here would reach the reader unfilled. Left empty, the message is printed in English alone.
    std::string_view japanese;  // the window's words, UTF-8, for the messages of its dialogs
};

// One entry per MessageId, in its order.
constexpr std::array<MessageWords, platform::kMessageIdCount> kWords{{
    {platform::MessageId::None, {}, {}},
    {platform::MessageId::NameTooLong,
     "the formatted file's name would be longer than 260 characters, so it was not saved",
     "整形済みテキストファイルのファイル名の長さが260文字を超えたので保存できませんでした。"},
    {platform::MessageId::DetectionFailed, "the code page could not be detected automatically",
     "文字コードの自動推定ができませんでした。"},
    {platform::MessageId::ConversionFailed, "the text could not be converted from its code page",
     "文字コードの変換ができませんでした。"},
    {platform::MessageId::ReadFailed, "{file}: {detail}", {}},
    {platform::MessageId::InputIsFolder, "{file}: {detail}", {}},
    {platform::MessageId::InputIsDevice,
     "{file}: a device or other special file, not a regular file",
     {}},
    {platform::MessageId::FileTooLargeForMemory,
     "{file}: the file ({size} bytes) is too large to be read into memory",
     {}},
    {platform::MessageId::FileBeyondLimit,
     "{file}: the file ({size} bytes) is too large: the limit is {limit} bytes",
     {}},
    {platform::MessageId::InputBeyondLimit,
     "{file}: the input is too large: the limit is {limit} bytes",
     {}},
    {platform::MessageId::CannotRead, "cannot read '{file}': {detail}", {}},
    {platform::MessageId::StreamBeyondLimit,
     "cannot read '{file}': too large (the limit is {limit} bytes)",
     {}},
    {platform::MessageId::StreamTooLargeForMemory,
     "cannot read '{file}': too large to be read into memory (more than {size} bytes)",
     {}},
    {platform::MessageId::TextTooLargeForMemory,
     "[{file}: ]the text is too large to be held in memory",
     {}},
    {platform::MessageId::CodePageNotSupported,
     "[{file}: ]code page {codePageName}: not supported",
     {}},
    {platform::MessageId::ConverterUnavailable,
     "[{file}: ]code page {codePage}: the converter could not be opened",
     {}},
    {platform::MessageId::PdfTooLarge, "[{file}: ]the PDF is too large to be read", {}},
    {platform::MessageId::PdfLocked, "[{file}: ]the PDF is password-protected", {}},
    {platform::MessageId::PdfNotOpened,
     "[{file}: ]the PDF is damaged or truncated: poppler could not open it",
     {}},
    {platform::MessageId::PdfDamaged, "[{file}: ]the PDF is damaged or truncated: {detail}", {}},
    {platform::MessageId::PdfNoPages,
     "[{file}: ]the PDF is damaged or truncated: it has no pages",
     {}},
    {platform::MessageId::PdfPageMissing,
     "[{file}: ]the PDF is damaged or truncated: page {page} of {pageCount} cannot be read"
     "[ ({detail})]",
     {}},
    {platform::MessageId::PdfOutOfTime,
     "[{file}: ]the PDF took too long to read (stopped at page {page} of {pageCount})",
     {}},
    {platform::MessageId::PdfTextTooLarge, "[{file}: ]the text of the PDF is too large", {}},
    {platform::MessageId::PdfUnmapped,
     "[{file}: ]the PDF's fonts give no characters (no text mapping), only the numbers of their "
     "shapes",
     {}},
    {platform::MessageId::PdfNoText, "[{file}: ]the PDF has no text layer (scanned pages?)", {}},
    {platform::MessageId::PdfNotReadable,
     "[{file}: ]this build of Zunvelo reads no PDFs: it was made without poppler",
     {}},
    {platform::MessageId::PdfPageDrawsTooMuch,
     "[{file}: ]page {page} of the PDF draws more than {limit} MB of instructions",
     {}},
    {platform::MessageId::PdfPageTooManyCharacters,
     "[{file}: ]page {page} of the PDF holds more than {limit} characters",
     {}},
    {platform::MessageId::PdfPageTooSlow,
     "[{file}: ]page {page} of the PDF took more than {limit} s to read",
     {}},
    {platform::MessageId::PatternTooComplexAtLine,
     "{kind}: the pattern is too complex for this text (line {place})",
     {}},
    {platform::MessageId::PatternTooComplexAtElement,
     "{kind}: the pattern is too complex for this text (element {place})",
     {}},
    {platform::MessageId::PatternFailedAtLine,
     "{kind}: the pattern could not be searched in line {place} ({detail})",
     {}},
    {platform::MessageId::PatternFailedAtElement,
     "{kind}: the pattern could not be searched in element {place} ({detail})",
     {}},
    {platform::MessageId::PatternInvalid, "{kind}: {detail} in \"{other}\"", {}},
    {platform::MessageId::PatternInvalidAt,
     "{kind}: {detail} at position {place} in \"{other}\"",
     {}},
    {platform::MessageId::CannotWrite, "cannot write '{file}': {detail}", {}},
    {platform::MessageId::BesideSpecialFile,
     "cannot write beside '{file}': the formatted file goes only beside a regular file",
     {}},
    {platform::MessageId::OutputIsInput,
     "cannot write '{file}': the output would replace the input",
     {}},
    {platform::MessageId::TargetNotRegular,
     "cannot write '{file}': ['{other}'|it] is not a regular file",
     {}},
    {platform::MessageId::TargetIsFolder,
     "cannot write '{file}': ['{other}'|it] names a folder, not a file",
     {}},
    {platform::MessageId::LinkNotFollowed,
     "cannot write '{file}': ['{other}' is ]another user's link in a shared folder; not followed",
     {}},
    {platform::MessageId::OwnerNotKept,
     "'{file}': the new file is this user's; the owner of the file it replaced could not be kept "
     "(user {owner}, group {group}: {detail})",
     {}},
    {platform::MessageId::OutOfMemory, "[{file}: ]out of memory", {}},
    {platform::MessageId::Unexpected, "{detail}", {}},
    {platform::MessageId::Cancelled, "cancelled", {}},
    {platform::MessageId::CannotFormat, "cannot format '{file}'[: {detail}]", {}},
}};

// Compares each row's id with its position. NameTooLong is 1 and DetectionFailed is 2, so swapping
// their rows would put id 2 at position 1 and give false. A forgotten row is caught too: the array
// has kMessageIdCount places, and one left without an initializer is zeroed, so its id 0 cannot
// match a later position.
constexpr bool inIdOrder() {
    for (std::size_t i = 0; i < kWords.size(); ++i) {
        if (static_cast<std::size_t>(kWords[i].id) != i) return false;
    }
    return true;
}
// Without this stop, an id added in the middle of the enum would shift the ones after it, and each
// of those would print another message's words. A new MessageId therefore needs its row at the
// same place in the table.
static_assert(inIdOrder(), "one entry per MessageId, in its order");

}  // namespace

// Gives the form with its placeholders unfilled and without the Japanese. The view points at a
// string literal, so it stays valid for the whole run.
std::string_view messageForm(platform::MessageId id) {
    // at() throws std::out_of_range for a value outside the table, where plain indexing would read
    // past its end.
    return kWords.at(static_cast<std::size_t>(id)).english;
}

std::string messageText(const platform::Message& message) {
    // Leaves before the table is consulted, so an empty message never reaches the form filling.
    if (message.empty()) return {};
    const MessageWords& words = kWords.at(static_cast<std::size_t>(message.id));
    std::string text = fillMessageForm(words.english, message);
    // The Japanese goes in parentheses after the finished English: ConversionFailed becomes "the
    // text could not be converted from its code page (文字コードの変換ができませんでした。)". ReadFailed has no
    // Japanese and stays as filled.
    if (!words.japanese.empty()) {
        text += " (";
        text += words.japanese;
        text += ')';
    }
    return text;
}

// Looks at the message alone, not at result.failure: a result with an empty message gives an empty
// string whatever its failure says.
std::string failureText(const run::RunResult& result) { return messageText(result.message); }

}  // namespace zunvelo::cli
