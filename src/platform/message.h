#pragma once
// What every layer has to tell the user, without the words: an id and the values it is
// about. Each front end words it from a table of its own (the window in Japanese,
// zunvelo-cli in English with the Japanese beside it for the three dialogs' texts), so
// that none has to recognise a sentence to know what happened.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zunvelo::platform {

// The values each one is about follow its name; "file?" is left out of the words when
// the input has no name of its own (text in memory).
enum class MessageId {
    None,
    // Dialogs of the decoder and the window's one refusal.
    NameTooLong,       // the formatted file's name is beyond the length limit; file
    DetectionFailed,   // the code page service could not detect the code page
    ConversionFailed,  // the code page service could not open a converter; codePage
    // Reading an input file or stream.
    ReadFailed,               // file, detail (the system's words)
    InputIsFolder,            // file, detail (the system's words for a folder)
    InputIsDevice,            // file
    FileTooLargeForMemory,    // file, size
    FileBeyondLimit,          // file, size, limit
    InputBeyondLimit,         // file, limit (a pipe, or a file that grew while read)
    CannotRead,               // file (a stream's label), detail
    StreamBeyondLimit,        // file, limit
    StreamTooLargeForMemory,  // file, size (what was read when memory ran out)
    // Decoding a text file.
    TextTooLargeForMemory,  // file?
    CodePageNotSupported,   // file?, codePageName
    ConverterUnavailable,   // file?, codePage
    // Reading a PDF.
    PdfTooLarge,               // file?
    PdfLocked,                 // file?
    PdfNotOpened,              // file?
    PdfDamaged,                // file?, detail (poppler's words)
    PdfNoPages,                // file?
    PdfPageMissing,            // file?, page, pageCount, detail? (poppler's words)
    PdfOutOfTime,              // file?, page, pageCount
    PdfTextTooLarge,           // file?
    PdfUnmapped,               // file?
    PdfNoText,                 // file?
    PdfNotReadable,            // file? (a build without poppler)
    PdfPageDrawsTooMuch,       // file?, page, limit (MB)
    PdfPageTooManyCharacters,  // file?, page, limit
    PdfPageTooSlow,            // file?, page, limit (seconds)
    // Searching with the user's patterns.
    PatternTooComplexAtLine,     // kind, place
    PatternTooComplexAtElement,  // kind, place
    PatternFailedAtLine,         // kind, place, detail (the library's words)
    PatternFailedAtElement,      // kind, place, detail (the library's words)
    PatternInvalid,              // kind, other (the pattern), detail (the library's words)
    PatternInvalidAt,            // kind, other (the pattern), place (its offset), detail
    // Writing the formatted file.
    CannotWrite,        // file, detail (the system's words)
    BesideSpecialFile,  // file (the input)
    OutputIsInput,      // file
    TargetNotRegular,   // file, other? (where its links lead)
    TargetIsFolder,     // file, other? (where its links lead)
    LinkNotFollowed,    // file, other? (the link further along)
    OwnerNotKept,       // file, owner, group, detail (the system's words)
    // Any run.
    OutOfMemory,  // file?
    Unexpected,   // detail (what was thrown)
    Cancelled,
    CannotFormat,  // file, detail? (what was thrown)
};

inline constexpr std::size_t kMessageIdCount =
    static_cast<std::size_t>(MessageId::CannotFormat) + 1;

// Fields in the order designated initialisers name them.
struct Message {
    MessageId id = MessageId::None;
    std::string file{};          // UTF-8, the file the message is about, if any
    std::string other{};         // UTF-8, a second name: where a link leads, a pattern
    std::string kind{};          // the section name of the kind whose pattern failed
    int codePage = 0;            // the code page the message is about, if any
    std::string codePageName{};  // its entry in the list, or its number
    int page = 0;                // 1-based
    int pageCount = 0;
    std::size_t place = 0;  // the 1-based line or element, or an offset in a pattern
    std::uint64_t size = 0;
    std::uint64_t limit = 0;
    std::uint64_t owner = 0;
    std::uint64_t group = 0;
    std::string detail{};  // UTF-8, the system's or a library's own words

    bool empty() const { return id == MessageId::None; }
    friend bool operator==(const Message&, const Message&) = default;
};

// Fills a form of a front end's table with the message's values: "{file}", "{other}",
// "{kind}", "{codePage}", "{codePageName}", "{page}", "{pageCount}", "{place}", "{size}",
// "{limit}", "{owner}", "{group}", "{detail}". A part in brackets ("[{file}: ]") is left
// out when a text value in it is empty; "[A|B]" gives B then. A name it does not know is
// kept as it stands.
std::string fillMessageForm(std::string_view form, const Message& message);

}  // namespace zunvelo::platform
