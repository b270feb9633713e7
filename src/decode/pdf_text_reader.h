#pragma once
// Reads the text layer of a PDF into the same UTF-16 text that a text file gives the
// formatting run: page by page in reading order (column by column), one line per printed
// line rebuilt from the page's words, and with each line the part it plays on its page.

#include "decode/decoder_host.h"
#include "decode/pdf/page_word.h"
#include "decode/pdf/pdf_page_source.h"
#include "platform/failure.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zunvelo::decode {

// PDF readers accept this much junk before the "%PDF-" that opens the file.
inline constexpr std::size_t kPdfLeadingJunk = 1024;
// The bytes that isPdf() looks at.
inline constexpr std::size_t kPdfHeadBytes = kPdfLeadingJunk + 5;

struct PdfPages {
    int count = 0;
    int withoutText = 0;  // pages whose text layer is empty, such as scanned ones
};

class PdfTextReader {
public:
    // The host only gets the wait cursor: poppler's own messages are kept from the console
    // and the last one becomes the reason for a PDF that cannot be opened.
    explicit PdfTextReader(DecoderHost* host = nullptr);

    // True when "%PDF-" starts within the first kPdfLeadingJunk bytes.
    static bool isPdf(std::span<const std::byte> bytes);
    // The same for a regular file, of which only the first bytes are read; false for
    // anything else (a pipe must keep its bytes for the reading that follows).
    static bool isPdfFile(const std::filesystem::path& path);

    // Appends the text of every page to `text`. Failures come back as CannotRead with a
    // reason (password, damage, no text layer, time), or TooLarge when the text would
    // exceed `textLimit` bytes as UTF-16; `text` is then left as it was.
    platform::Outcome readBytes(std::span<const std::byte> bytes, std::u16string& text,
                                std::size_t textLimit);
    // The same for a file, which poppler reads as it needs it.
    platform::Outcome readFile(const std::filesystem::path& path, std::u16string& text,
                               std::size_t textLimit);

    // What the last read found; a failed read may have counted pages too.
    const PdfPages& pages() const { return m_pages; }
    // Where in the text appended by the last read each page with text begins (offsets
    // into the whole text).
    const std::vector<std::size_t>& pageStarts() const { return m_pageStarts; }
    // One for each line of the text appended by the last read, in order.
    const std::vector<PdfLineFacts>& lineFacts() const { return m_lineFacts; }

    // Reading stops with a failure once this much time has gone by; checked inside pages
    // too.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    // What one page may give and cost.
    void setPageBounds(const PageBounds& bounds) { m_bounds = bounds; }
    // Pages read at the same time, each thread with its own copy of the document opened.
    // The text and the facts are the same whatever the number.
    void setThreads(unsigned threads) { m_threads = std::max(1U, threads); }

    // Told before each page, and now and then inside one, how many pages are read of how
    // many. It may throw to stop the reading: the exception passes through and `text` is
    // left as it was.
    void setPageHook(std::function<void(int done, int count)> hook) {
        m_pageHook = std::move(hook);
    }

private:
    using Opener = std::function<std::unique_ptr<PdfPageSource>()>;
    struct PageResult;

    platform::Outcome readPages(PdfPageSource& source, const Opener& open, std::u16string& text,
                                std::size_t textLimit);
    PageResult readPage(PdfPageSource& source, int index, const std::function<void()>& check) const;
    // A page read on a worker thread from its own copy of the document, or none when
    // another page's failure has ended the reading.
    PageResult readOnWorker(PdfPageSource& own, int index,
                            const std::function<void()>& check) const;
    // The pages one after another on this thread, each asked for a stop as it is read.
    void readOneByOne(PdfPageSource& source, std::chrono::steady_clock::time_point deadline,
                      const std::function<bool(int, PageResult&)>& take);
    // Reads every page, on several threads, handing each on in order to `take`, which
    // returns false to stop the reading.
    void readInParallel(const Opener& open, std::chrono::steady_clock::time_point deadline,
                        const std::function<bool(int, PageResult&)>& take);
    platform::Outcome opened(const PdfPageSource& source) const;

    DecoderHost* m_host;
    PdfPages m_pages;
    std::vector<std::size_t> m_pageStarts;
    std::vector<PdfLineFacts> m_lineFacts;
    PageBounds m_bounds;
    std::chrono::milliseconds m_timeLimit{std::chrono::seconds(60)};
    std::function<void(int done, int count)> m_pageHook;
    unsigned m_threads = 1;
};

}  // namespace zunvelo::decode
