#include "decode/pdf_text_reader.h"

#include "decode/pdf/page_layout.h"
#include "decode/pdf/page_sequence.h"
#include "decode/wait_cursor.h"
#include "platform/whole_file.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

namespace zunvelo::decode {
namespace {

// Thrown from inside a page when the whole reading has taken too long.
struct OutOfTime {};

Outcome damaged(const PdfPageSource& source) {
    std::string why = source.message().empty() ? "poppler could not open it" : source.message();
    return Outcome::fail(Failure::CannotRead, "the PDF is damaged or truncated: " + why);
}

Outcome outOfTime(int index, int count) {
    return Outcome::fail(Failure::CannotRead, "the PDF took too long to read (stopped at page " +
                                                  std::to_string(index + 1) + " of " +
                                                  std::to_string(count) + ")");
}

}  // namespace

PdfTextReader::PdfTextReader(DecoderHost* host) : m_host(host) {}

bool PdfTextReader::isPdf(std::span<const std::byte> bytes) {
    constexpr std::string_view kMagic = "%PDF-";
    const std::size_t window = std::min(bytes.size(), kPdfLeadingJunk + kMagic.size());
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), window);
    return head.find(kMagic) != std::string_view::npos;
}

bool PdfTextReader::isPdfFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream file(path, std::ios::binary);
    std::array<char, kPdfHeadBytes> head{};
    file.read(head.data(), head.size());
    return isPdf(std::as_bytes(std::span(head.data(), std::size_t(file.gcount()))));
}

Outcome PdfTextReader::readBytes(std::span<const std::byte> bytes, std::u16string& text,
                                 std::size_t textLimit) {
    WaitCursor waitCursor(m_host);
    m_pages = {};
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max()))
        return Outcome::fail(Failure::TooLarge, "the PDF is too large to be read");
    const std::unique_ptr<PdfPageSource> source = PdfPageSource::openBytes(bytes);
    if (Outcome failed = opened(*source); !failed.ok()) return failed;
    return readPages(*source, text, textLimit);
}

Outcome PdfTextReader::readFile(const std::filesystem::path& path, std::u16string& text,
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
    if (Outcome failed = opened(*source); !failed.ok()) return failed;
    return readPages(*source, text, textLimit);
}

Outcome PdfTextReader::opened(const PdfPageSource& source) const {
    // A locked document must not be asked anything else: poppler has no pages to give.
    if (source.locked()) return Outcome::fail(Failure::CannotRead, std::string(kPdfLockedReason));
    if (!source.opened()) return damaged(source);
    return {};
}

Outcome PdfTextReader::readPages(PdfPageSource& source, std::u16string& text,
                                 std::size_t textLimit) {
    const auto deadline = std::chrono::steady_clock::now() + m_timeLimit;
    m_pages.count = source.pageCount();
    m_pageStarts.clear();
    m_lineFacts.clear();

    // Every page laid out on its own; the decisions across pages follow once all are read.
    // What is kept of a page is its lines' text and a few numbers, not its words.
    std::vector<LaidPage> pages;
    std::size_t total = 0;
    for (int index = 0; index < m_pages.count; ++index) {
        const std::function<void()> check = [&] {
            if (m_pageHook) m_pageHook(index, m_pages.count);
            if (std::chrono::steady_clock::now() >= deadline) throw OutOfTime{};
        };
        PageRead read;
        try {
            check();
            read = source.readPage(index, m_bounds, check);
        } catch (const OutOfTime&) {
            return outOfTime(index, m_pages.count);
        }
        if (!read.outcome.ok()) return read.outcome;
        LaidPage page =
            laidPage(layOutPage(std::move(read.words), read.size, pages.empty()), read.size);
        total += page.text.size() + page.lines.size();
        if (total * sizeof(char16_t) > textLimit)
            return Outcome::fail(Failure::TooLarge, "the text of the PDF is too large");
        if (page.lines.empty()) ++m_pages.withoutText;
        pages.push_back(std::move(page));
    }
    if (m_pages.withoutText == m_pages.count)
        return Outcome::fail(Failure::CannotRead, std::string(kPdfNoTextReason));
    markFurniture(pages);
    markBlockStarts(pages);

    text.reserve(text.size() + total);
    m_lineFacts.reserve(total / 16);
    for (std::size_t index = 0; index < pages.size(); ++index) {
        if (pages[index].lines.empty()) continue;
        m_pageStarts.push_back(text.size());
        for (const LineSummary& line : pages[index].lines) {
            text += pages[index].textOf(line);
            text += u'\n';
            m_lineFacts.push_back({int(index), line.role, line.startsBlock});
        }
        pages[index] = LaidPage();
    }
    return {};
}

}  // namespace zunvelo::decode
