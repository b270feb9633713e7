#pragma once
// One PDF document opened through poppler's core, read one page at a time as words with
// their boxes, fonts and sizes, in the order the page draws them: no layout of poppler's
// own, so that what a page costs stays bounded by what it draws.

#include "decode/pdf/page_layout.h"
#include "decode/pdf/page_word.h"
#include "platform/failure.h"

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

class PDFDoc;

namespace zunvelo::decode {

// How much one page may give and cost before its reading fails.
struct PageBounds {
    std::size_t characters = 200'000;
    // What drawing it unpacks: its instructions, the forms they draw, its fonts.
    std::size_t contentBytes = std::size_t(64) << 20;
    std::chrono::milliseconds time{std::chrono::seconds(10)};
};

struct PageRead {
    std::vector<PageWord> words;
    PageSize size;
    platform::Outcome outcome;
    // The page tree names the page but cannot give it; `message` is poppler's word on it.
    bool missing = false;
    std::string message;
};

class PdfPageSource {
public:
    // Either opens the document or fails: `failure()` then tells why.
    static std::unique_ptr<PdfPageSource> openFile(const std::string& name);
    static std::unique_ptr<PdfPageSource> openBytes(std::span<const std::byte> bytes);
    ~PdfPageSource();
    PdfPageSource(const PdfPageSource&) = delete;
    PdfPageSource& operator=(const PdfPageSource&) = delete;

    bool opened() const;
    bool locked() const;
    // poppler's last message while opening, for the reason of a damaged file.
    const std::string& message() const { return m_message; }
    int pageCount() const;

    // Reads the words of the page (0-based). `check` is called now and then, also in the
    // middle of a page; what it throws comes out of readPage once poppler has let go.
    PageRead readPage(int index, const PageBounds& bounds, const std::function<void()>& check);

private:
    PdfPageSource();

    std::unique_ptr<PDFDoc> m_document;
    std::string m_message;
    // The streams (object and generation numbers) whose unpacked size was counted once.
    std::set<std::pair<int, int>> m_counted;
};

}  // namespace zunvelo::decode
