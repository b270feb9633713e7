#include "decode/pdf_text_reader.h"

#include "decode/page_text_check.h"
#include "decode/wait_cursor.h"
#include "platform/refusal_reasons.h"
#include "platform/whole_file.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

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

// One page's text as the run wants it: without the form feed poppler ends a page with,
// ended by a line break. Empty when the page holds no text at all, or only the glyph
// numbers of a font without a text mapping (`unmapped` then says so).
std::u16string pageText(const poppler::ustring& page, bool& unmapped) {
    std::u16string text(page.begin(), page.end());
    const PageTextKind kind = judgePageText(text);
    unmapped = kind == PageTextKind::Unmapped;
    if (kind != PageTextKind::Text) return {};
    std::erase(text, u'\f');
    dropGlyphNumbers(text);
    if (text.back() != u'\n') text.push_back(u'\n');
    return text;
}

// poppler's last word on the document being read, if it said anything.
std::string popplerMessage() { return t_lastMessage ? *t_lastMessage : std::string(); }

Outcome damaged(std::string why) {
    if (why.empty()) why = reasons::kPdfNotOpened;
    return Outcome::fail(Failure::CannotRead, std::string(reasons::kPdfDamaged) + ": " + why);
}

Outcome damaged(const MessageCatcher& messages) { return damaged(messages.message()); }

// A page the page tree names but cannot give: the tree says more pages than it holds.
Outcome missingPage(int index, int count) {
    std::string why = "page " + std::to_string(index + 1) + " of " + std::to_string(count) + " " +
                      std::string(reasons::kPdfPageMissing);
    if (const std::string said = popplerMessage(); !said.empty()) why += " (" + said + ")";
    return damaged(why);
}

}  // namespace

PdfTextReader::PdfTextReader(DecoderHost* host) : m_host(host) {}

Outcome PdfTextReader::readBytes(std::span<const std::byte> bytes, std::u16string& text,
                                 std::size_t textLimit) {
    WaitCursor waitCursor(m_host);
    m_pages = {};
    MessageCatcher messages;
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max()))
        return Outcome::fail(Failure::TooLarge, "the PDF is too large to be read");
    // poppler reads the bytes where they are.
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
        reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
    if (!document) return damaged(messages);
    return readPages(*document, text, textLimit);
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
    MessageCatcher messages;
    // poppler reads the file as it needs it, as its own extractor does, so a PDF heavy with
    // fonts and pictures costs no memory for them.
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(name));
    if (!document) return damaged(messages);
    return readPages(*document, text, textLimit);
}

Outcome PdfTextReader::readPages(const poppler::document& document, std::u16string& text,
                                 std::size_t textLimit) {
    const auto deadline = std::chrono::steady_clock::now() + m_timeLimit;
    // A locked document must not be asked anything else: poppler has no pages to give.
    if (document.is_locked())
        return Outcome::fail(Failure::CannotRead, std::string(kPdfLockedReason));

    // The pages gather in large pieces, joined once at the end: a text grown page by page
    // would hold up to three times its size while it grows. Pieces this large come from the
    // system apart from the small blocks of the heap, and go back to it as soon as the join
    // has copied them, so the join needs little more than the text itself.
    constexpr std::size_t kPieceUnits = std::size_t(1) << 17;  // 256 KB
    std::vector<std::u16string> pieces;
    std::size_t total = 0;
    m_pages.count = document.pages();
    m_pageStarts.clear();
    // Every PDF has a page; a tree without one is what is left of a damaged file.
    if (m_pages.count <= 0) {
        const std::string said = popplerMessage();
        return damaged(said.empty() ? std::string(reasons::kPdfNoPages) : said);
    }
    int unmapped = 0;
    for (int index = 0; index < m_pages.count; ++index) {
        if (m_pageHook) m_pageHook(index, m_pages.count);
        if (std::chrono::steady_clock::now() >= deadline)
            return Outcome::fail(Failure::CannotRead,
                                 "the PDF took too long to read (stopped at page " +
                                     std::to_string(index + 1) + " of " +
                                     std::to_string(m_pages.count) + ")");
        const std::unique_ptr<poppler::page> page(document.create_page(index));
        if (!page) return missingPage(index, m_pages.count);
        // The reading order of poppler's own extractor: column by column, not as laid out.
        bool glyphNumbers = false;
        const std::u16string textOfPage = pageText(
            page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout), glyphNumbers);
        if (textOfPage.empty()) {
            ++m_pages.withoutText;
            unmapped += glyphNumbers ? 1 : 0;
            continue;
        }
        m_pageStarts.push_back(text.size() + total);
        total += textOfPage.size();
        if (total * sizeof(char16_t) > textLimit)
            return Outcome::fail(Failure::TooLarge, "the text of the PDF is too large");
        if (pieces.empty() || pieces.back().size() + textOfPage.size() > pieces.back().capacity()) {
            pieces.emplace_back();
            pieces.back().reserve(std::max(kPieceUnits, textOfPage.size()));
        }
        pieces.back() += textOfPage;
    }
    if (m_pages.withoutText == m_pages.count)
        return Outcome::fail(Failure::CannotRead,
                             std::string(unmapped > 0 ? reasons::kPdfUnmapped : kPdfNoTextReason));

    text.reserve(text.size() + total);
    for (std::u16string& piece : pieces) {
        text += piece;
        std::u16string().swap(piece);
    }
    return {};
}

}  // namespace zunvelo::decode
