#pragma once
// The two operations the decoder needs from a code page library: candidate code pages for
// a window of bytes, and conversion of bytes to UTF-16. Kept abstract so that the choice
// rule of the decoder can be tested with a stand-in.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zunvelo::decode {

// Detection looks at no more than a file's first bytes.
inline constexpr std::size_t kDetectionWindow = 10000;

enum class ConversionStatus {
    Converted,             // text appended; bad bytes became U+FFFD
    NotSupported,          // no converter for this code page; text unchanged
    ConverterUnavailable,  // the page has a converter but it could not be opened; text unchanged
};

// Threads that may share the conversion of a long text: pieces cut just after a line feed
// are converted on them and joined in order, the same text as from one thread.
struct ConversionThreads {
    unsigned workers = 1;
    // Fewer bytes are converted on one thread: starting threads would cost more than they save.
    std::size_t parallelBytes = std::size_t{1} << 20;
    // Small pieces are still in the cache when they are joined.
    std::size_t pieceBytes = std::size_t{1} << 17;
};

class CodePageService {
public:
    virtual ~CodePageService() = default;

    // Candidate code pages, likeliest first; std::nullopt when detection cannot run at all.
    virtual std::optional<std::vector<int>> detectCandidates(
        std::span<const std::byte> window) const = 0;

    // Appends the UTF-16 text of `bytes` read in `codePage`. A leading byte-order mark of
    // 65001, 1200 or 1201 is not text and is dropped.
    virtual ConversionStatus convert(std::span<const std::byte> bytes, int codePage,
                                     std::u16string& text) const = 0;

    // The same, shared among threads where the code page allows it.
    virtual ConversionStatus convertOnThreads(std::span<const std::byte> bytes, int codePage,
                                              std::u16string& text,
                                              const ConversionThreads&) const {
        return convert(bytes, codePage, text);
    }

    // The same, telling in `badSequences` how many byte sequences the page does not define
    // (each became one U+FFFD): the decoder's sign that a page is the wrong one for a file.
    // This default counts the U+FFFD of the appended text.
    virtual ConversionStatus convertCounting(std::span<const std::byte> bytes, int codePage,
                                             std::u16string& text, const ConversionThreads& threads,
                                             std::size_t& badSequences) const;
};

// The service on ICU, glibc iconv and uchardet; one instance for the whole program.
const CodePageService& systemCodePageService();

}  // namespace zunvelo::decode
