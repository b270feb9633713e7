#include "decode/pdf_text_reader.h"

#include "decode/page_text_check.h"
#include "decode/pdf/page_layout.h"
#include "decode/pdf/page_sequence.h"
#include "decode/wait_cursor.h"
#include "platform/ordered_work.h"
#include "platform/whole_file.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace zunvelo::decode {
namespace {

// Thrown from inside a page when the whole reading has taken too long.
struct OutOfTime {};

// Damage is told from a scan; `why` is poppler's words, when it has some.
platform::Outcome damaged(std::string why) {
    if (why.empty())
        return platform::Outcome::fail(platform::Failure::CannotRead,
                                       {.id = platform::MessageId::PdfNotOpened});
    return platform::Outcome::fail(
        platform::Failure::CannotRead,
        {.id = platform::MessageId::PdfDamaged, .detail = std::move(why)});
}

// A page the page tree names but cannot give: the tree says more pages than it holds.
platform::Outcome missingPage(int index, int count, const std::string& said) {
    return platform::Outcome::fail(platform::Failure::CannotRead,
                                   {.id = platform::MessageId::PdfPageMissing,
                                    .page = index + 1,
                                    .pageCount = count,
                                    .detail = said});
}

// Keeps what the page's words say as text. A font without a text mapping gives the
// numbers of its shapes instead: such a page has no text (`unmapped` then says so), and
// the few a page of text carries are dropped word by word, so the lines stay whole.
void keepText(std::vector<PageWord>& words, bool& unmapped) {
    std::u16string all;
    for (const PageWord& word : words) all += word.text;
    const PageTextKind kind = judgePageText(all);
    unmapped = kind == PageTextKind::Unmapped;
    if (kind == PageTextKind::Unmapped) {
        words.clear();
        return;
    }
    for (PageWord& word : words) dropGlyphNumbers(word.text);
    std::erase_if(words, [](const PageWord& word) { return word.text.empty(); });
}

platform::Outcome outOfTime(int index, int count) {
    return platform::Outcome::fail(
        platform::Failure::CannotRead,
        {.id = platform::MessageId::PdfOutOfTime, .page = index + 1, .pageCount = count});
}

// The pages' lines one after another, each ended by LF, with where each page starts and
// what each line is on its page; a page is let go once its lines are taken.
void appendPages(std::vector<LaidPage>& pages, std::u16string& text,
                 std::vector<std::size_t>& pageStarts, std::vector<PdfLineFacts>& lineFacts) {
    for (std::size_t index = 0; index < pages.size(); ++index) {
        if (pages[index].lines.empty()) continue;
        pageStarts.push_back(text.size());
        for (const LineSummary& line : pages[index].lines) {
            text += pages[index].textOf(line);
            text += u'\n';
            lineFacts.push_back({int(index), line.role, line.startsBlock});
        }
        pages[index] = LaidPage();
    }
}

// A worker leaves its page when another page's failure has ended the reading.
struct Stopped {};

}  // namespace

PdfTextReader::PdfTextReader(DecoderHost* host) : m_host(host) {}

platform::Outcome PdfTextReader::readBytes(std::span<const std::byte> bytes, std::u16string& text,
                                           std::size_t textLimit) {
    WaitCursor waitCursor(m_host);
    m_pages = {};
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max()))
        return platform::Outcome::fail(platform::Failure::TooLarge,
                                       {.id = platform::MessageId::PdfTooLarge});
    const std::unique_ptr<PdfPageSource> source = PdfPageSource::openBytes(bytes);
    if (platform::Outcome failed = opened(*source); !failed.ok()) return failed;
    return readPages(
        *source, [bytes] { return PdfPageSource::openBytes(bytes); }, text, textLimit);
}

platform::Outcome PdfTextReader::readFile(const std::filesystem::path& path, std::u16string& text,
                                          std::size_t textLimit) {
    // poppler opens files by a narrow name; a name without one is read into memory instead.
    std::string name;
    try {
        name = path.string();
    } catch (const std::exception&) {
        platform::FileBytes file = platform::readWholeFile(path);
        if (!file.outcome.ok()) return std::move(file.outcome);
        return readBytes(file.bytes, text, textLimit);
    }
    WaitCursor waitCursor(m_host);
    m_pages = {};
    // poppler reads the file as it needs it, as its own extractor does, so a PDF heavy with
    // fonts and pictures costs no memory for them.
    const std::unique_ptr<PdfPageSource> source = PdfPageSource::openFile(name);
    if (platform::Outcome failed = opened(*source); !failed.ok()) return failed;
    return readPages(
        *source, [name] { return PdfPageSource::openFile(name); }, text, textLimit);
}

platform::Outcome PdfTextReader::opened(const PdfPageSource& source) const {
    // A locked document must not be asked anything else: poppler has no pages to give.
    if (source.locked())
        return platform::Outcome::fail(platform::Failure::CannotRead,
                                       {.id = platform::MessageId::PdfLocked});
    if (!source.opened()) return damaged(source.message());
    return {};
}

struct PdfTextReader::PageResult {
    LaidPage page;
    platform::Outcome outcome;  // a failure stops the reading at this page
    bool unmapped = false;
};

PdfTextReader::PageResult PdfTextReader::readPage(PdfPageSource& source, int index,
                                                  const std::function<void()>& check) const {
    PageResult result;
    const int count = m_pages.count;
    PageRead read;
    try {
        check();
        read = source.readPage(index, m_bounds, check);
    } catch (const OutOfTime&) {
        result.outcome = outOfTime(index, count);
        return result;
    }
    if (!read.outcome.ok()) {
        result.outcome = std::move(read.outcome);
        return result;
    }
    if (read.missing) {
        result.outcome = missingPage(index, count, read.message);
        return result;
    }
    keepText(read.words, result.unmapped);
    result.page = laidPage(layOutPage(std::move(read.words), read.size, index == 0), read.size);
    return result;
}

PdfTextReader::PageResult PdfTextReader::readOnWorker(PdfPageSource& own, int index,
                                                      const std::function<void()>& check) const {
    PageResult result;
    try {
        if (!own.opened())
            result.outcome = damaged(own.message());
        else
            result = readPage(own, index, check);
    } catch (const Stopped&) {
        // Left for a failure told already: this page is never taken.
        result.outcome = platform::Outcome::fail(platform::Failure::Cancelled,
                                                 {.id = platform::MessageId::Cancelled});
    }
    return result;
}

void PdfTextReader::readOneByOne(PdfPageSource& source,
                                 std::chrono::steady_clock::time_point deadline,
                                 const std::function<bool(int, PageResult&)>& take) {
    const int count = m_pages.count;
    for (int index = 0; index < count; ++index) {
        const std::function<void()> check = [&] {
            if (m_pageHook) m_pageHook(index, count);
            if (std::chrono::steady_clock::now() >= deadline) throw OutOfTime{};
        };
        PageResult result = readPage(source, index, check);
        if (!take(index, result)) break;
    }
}

void PdfTextReader::readInParallel(const Opener& open,
                                   std::chrono::steady_clock::time_point deadline,
                                   const std::function<bool(int, PageResult&)>& take) {
    const int count = m_pages.count;
    const unsigned threads = std::min(m_threads, unsigned(count));
    // The hook is the caller's: it is told on this thread only, and what it throws makes
    // the workers leave their pages at once.
    std::atomic<bool> stopping{false};
    std::exception_ptr hookFailure;
    const auto tell = [&](std::size_t done) {
        if (!m_pageHook || hookFailure) return;
        try {
            m_pageHook(int(std::min(done, std::size_t(count - 1))), count);
        } catch (...) {
            hookFailure = std::current_exception();
            stopping = true;
            throw;
        }
    };
    std::vector<std::optional<PageResult>> slots(2 * std::size_t(threads));
    // Set on this thread once a page stops the reading; read where the next page begins.
    std::atomic<bool> ended{false};
    try {
        platform::runOrderedWork({
            .threads = threads,
            .callerWorks = false,
            .mostInFlight = slots.size(),
            .begin = [&](std::size_t index) -> std::optional<std::size_t> {
                if (index >= std::size_t(count) || ended) return std::nullopt;
                return 0;
            },
            .makeWorker =
                [&] {
                    // Each thread reads its pages from its own copy of the document: poppler's
                    // documents are not shared between threads.
                    std::shared_ptr<PdfPageSource> own = open();
                    return [&, own](std::size_t index) {
                        const std::function<void()> check = [&] {
                            if (stopping) throw Stopped{};
                            if (std::chrono::steady_clock::now() >= deadline) throw OutOfTime{};
                        };
                        slots[index % slots.size()].emplace(readOnWorker(*own, int(index), check));
                    };
                },
            .handOn =
                [&](std::size_t index) {
                    std::optional<PageResult>& slot = slots[index % slots.size()];
                    PageResult result = std::move(*slot);
                    slot.reset();
                    tell(index);
                    if (!ended && !take(int(index), result)) {
                        ended = true;
                        stopping = true;
                    }
                },
            .tick = [&](std::size_t done, std::chrono::steady_clock::duration) { tell(done); },
        });
    } catch (...) {
        if (hookFailure) std::rethrow_exception(hookFailure);
        throw;
    }
}

platform::Outcome PdfTextReader::readPages(PdfPageSource& source, const Opener& open,
                                           std::u16string& text, std::size_t textLimit) {
    const auto deadline = std::chrono::steady_clock::now() + m_timeLimit;
    m_pages.count = source.pageCount();
    m_pageStarts.clear();
    m_lineFacts.clear();

    // Every page laid out on its own; the decisions across pages follow once all are read.
    // What is kept of a page is its lines' text and a few numbers, not its words.
    // Every PDF has a page; a tree without one is what is left of a damaged file.
    if (m_pages.count <= 0)
        return source.message().empty()
                   ? platform::Outcome::fail(platform::Failure::CannotRead,
                                             {.id = platform::MessageId::PdfNoPages})
                   : damaged(source.message());
    std::vector<LaidPage> pages;
    std::size_t total = 0;
    int unmapped = 0;
    platform::Outcome failure;
    // Pages are taken in order whichever thread read them, so what is counted and where
    // the reading stops are the same on one thread and on many.
    const auto take = [&](int, PageResult& result) {
        if (!result.outcome.ok()) {
            failure = std::move(result.outcome);
            return false;
        }
        unmapped += result.unmapped ? 1 : 0;
        total += result.page.text.size() + result.page.lines.size();
        if (total * sizeof(char16_t) > textLimit) {
            failure = platform::Outcome::fail(platform::Failure::TooLarge,
                                              {.id = platform::MessageId::PdfTextTooLarge});
            return false;
        }
        if (result.page.lines.empty()) ++m_pages.withoutText;
        pages.push_back(std::move(result.page));
        return true;
    };
    if (m_threads > 1 && m_pages.count > 1) {
        readInParallel(open, deadline, take);
    } else {
        readOneByOne(source, deadline, take);
    }
    if (!failure.ok()) return failure;
    if (m_pages.withoutText == m_pages.count)
        return platform::Outcome::fail(platform::Failure::CannotRead,
                                       {.id = unmapped > 0 ? platform::MessageId::PdfUnmapped
                                                           : platform::MessageId::PdfNoText});
    markFurniture(pages);
    markBlockStarts(pages);

    text.reserve(text.size() + total);
    m_lineFacts.reserve(total / 16);
    appendPages(pages, text, m_pageStarts, m_lineFacts);
    return {};
}

}  // namespace zunvelo::decode
