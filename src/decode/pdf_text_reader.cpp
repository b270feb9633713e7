#include "decode/pdf_text_reader.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>

namespace zunvelo::decode {
namespace {

// poppler reports through one process-wide function; each reading thread points it at its
// own message so that files read at the same time keep their reasons apart.
thread_local std::string* t_lastMessage = nullptr;

void keepMessage(const std::string& message, void*) {
    if (!t_lastMessage) return;
    // "error: Couldn't read xref table" reads better without poppler's category.
    constexpr std::string_view kCategory = "error: ";
    *t_lastMessage = std::string_view(message).starts_with(kCategory)
                         ? message.substr(kCategory.size())
                         : message;
}

void silencePoppler() {
    static std::once_flag once;
    std::call_once(once, [] { poppler::set_debug_error_function(keepMessage, nullptr); });
}

class MessageCatcher {
public:
    MessageCatcher() {
        silencePoppler();
        m_previous = t_lastMessage;
        t_lastMessage = &m_message;
    }
    ~MessageCatcher() { t_lastMessage = m_previous; }
    MessageCatcher(const MessageCatcher&) = delete;
    MessageCatcher& operator=(const MessageCatcher&) = delete;

    const std::string& message() const { return m_message; }

private:
    std::string m_message;
    std::string* m_previous = nullptr;
};

class WaitCursor {
public:
    explicit WaitCursor(DecoderHost* host) : m_host(host) {
        if (m_host) m_host->beginWaitCursor();
    }
    ~WaitCursor() {
        if (m_host) m_host->endWaitCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    DecoderHost* m_host;
};

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' ||
           c == u'\u00A0' || c == u'\u3000';
}

// One page's text as the run wants it: without the form feed poppler ends a page with,
// ended by a line break. Returns false when the page holds no text at all.
bool appendPage(const poppler::ustring& page, std::u16string& text) {
    if (std::ranges::all_of(page, [](unsigned short c) { return isBlank(char16_t(c)); }))
        return false;
    const std::size_t start = text.size();
    text.reserve(start + page.size() + 1);
    for (const unsigned short c : page)
        if (c != u'\f') text.push_back(char16_t(c));
    if (text.back() != u'\n') text.push_back(u'\n');
    return true;
}

}  // namespace

PdfTextReader::PdfTextReader(DecoderHost* host) : m_host(host) {}

bool PdfTextReader::isPdf(std::span<const std::byte> bytes) {
    constexpr std::string_view kMagic = "%PDF-";
    const std::size_t window = std::min(bytes.size(), kPdfLeadingJunk + kMagic.size());
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), window);
    return head.find(kMagic) != std::string_view::npos;
}

Outcome PdfTextReader::readBytes(std::span<const std::byte> bytes, std::u16string& text,
                                 std::size_t textLimit) {
    WaitCursor waitCursor(m_host);
    const std::size_t start = text.size();
    Outcome outcome = read(bytes, text, textLimit);
    if (!outcome.ok()) text.resize(start);
    return outcome;
}

Outcome PdfTextReader::read(std::span<const std::byte> bytes, std::u16string& text,
                            std::size_t textLimit) {
    m_pages = {};
    const auto deadline = std::chrono::steady_clock::now() + m_timeLimit;
    MessageCatcher messages;
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max()))
        return Outcome::fail(Failure::TooLarge, "the PDF is too large to be read");

    // The bytes stay where they are: poppler reads them in place, and only its own
    // structures and one page's text are added to them.
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
        reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
    if (!document) {
        const std::string why =
            messages.message().empty() ? "poppler could not open it" : messages.message();
        return Outcome::fail(Failure::CannotRead, "the PDF is damaged or truncated: " + why);
    }
    // A locked document must not be asked anything else: poppler has no pages to give.
    if (document->is_locked()) return Outcome::fail(Failure::CannotRead, std::string(kPdfLockedReason));

    const std::size_t start = text.size();
    m_pages.count = document->pages();
    for (int index = 0; index < m_pages.count; ++index) {
        if (std::chrono::steady_clock::now() >= deadline)
            return Outcome::fail(
                Failure::CannotRead,
                "the PDF took too long to read (stopped at page " + std::to_string(index + 1) +
                    " of " + std::to_string(m_pages.count) + ")");
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        // The reading order of poppler's own extractor: column by column, not as laid out.
        const bool hasText =
            page && appendPage(page->text(poppler::rectf(),
                                          poppler::page::non_raw_non_physical_layout),
                               text);
        if (!hasText) ++m_pages.withoutText;
        if ((text.size() - start) * sizeof(char16_t) > textLimit)
            return Outcome::fail(Failure::TooLarge, "the text of the PDF is too large");
    }
    if (m_pages.withoutText == m_pages.count)
        return Outcome::fail(Failure::CannotRead, std::string(kPdfNoTextReason));
    return {};
}

}  // namespace zunvelo::decode
