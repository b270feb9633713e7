#include "decode/pdf/pdf_page_source.h"

#include "decode/pdf/line_text.h"

#include <ErrorCodes.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>
#include <TextOutputDev.h>

#include <array>
#include <limits>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace zunvelo::decode {
namespace {

// poppler reports through one process-wide function; each reading thread points it at its
// own message so that files read at the same time keep their reasons apart.
thread_local std::string* t_lastMessage = nullptr;

void keepMessage(ErrorCategory, Goffset, const char* message) {
    if (t_lastMessage != nullptr && message != nullptr) *t_lastMessage = message;
}

void startPoppler() {
    static std::once_flag once;
    std::call_once(once, [] { static GlobalParamsIniter initer(keepMessage); });
}

class MessageTarget {
public:
    explicit MessageTarget(std::string& message) : m_previous(t_lastMessage) {
        t_lastMessage = &message;
    }
    ~MessageTarget() { t_lastMessage = m_previous; }
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;

private:
    std::string* m_previous;
};

// Raw order: poppler's words as drawn, without the layout analysis that costs minutes on
// a page whose text lies on one spot. Diagonal text is kept: poppler's test for it takes
// whole pages of some drafts for diagonal. Counts the characters, and stops taking them
// once the page has given its share.
class WordCollector : public TextOutputDev {
public:
    explicit WordCollector(std::size_t limit)
        : TextOutputDev(nullptr, nullptr, false, 0, true), m_limit(limit) {}

    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX,
                  double originY, CharCode code, int bytes, const Unicode* u, int length) override {
        if (++m_characters > m_limit) return;
        TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, code, bytes, u, length);
    }

    bool overLimit() const { return m_characters > m_limit; }

private:
    std::size_t m_limit;
    std::size_t m_characters = 0;
};

struct PageCheck {
    const std::function<void()>* check = nullptr;
    const WordCollector* collector = nullptr;
    std::chrono::steady_clock::time_point deadline;
    std::exception_ptr thrown;
    bool timedOut = false;
};

bool abortPage(void* data) {
    auto* page = static_cast<PageCheck*>(data);
    if (page->thrown || page->collector->overLimit()) return true;
    if (std::chrono::steady_clock::now() >= page->deadline) {
        page->timedOut = true;
        return true;
    }
    try {
        if (*page->check) (*page->check)();
    } catch (...) {
        page->thrown = std::current_exception();
        return true;
    }
    return false;
}

std::string_view withoutSubset(std::string_view name) {
    // "ABCDEF+Times-Bold": the six letters only name the subset.
    if (name.size() > 7 && name[6] == '+') name.remove_prefix(7);
    return name;
}

bool isBoldFace(const TextFontInfo* font) {
    if (font == nullptr) return false;
    if (font->isBold()) return true;
    const GooString* name = font->getFontName();
    if (name == nullptr) return false;
    const std::string_view face = withoutSubset(name->toStr());
    // Besides the plain words, the short names of TeX's fonts: CMBX, CMSSBX and SFBX
    // (bold extended), CMB10, CMMIB and CMBSY (bold mathematics), Libertine's and
    // Biolinum's "TB", Nimbus Roman's "Medi", the bold cuts of txfonts and pxfonts.
    constexpr std::array<std::string_view, 23> kMarks{
        "Bold", "bold", "BOLD", "Black", "Heavy", "Semibold", "SemiBold", "Demi",
        "BX",   "cmbx", "CMB1", "MIB",   "BSY",   "ineTB",    "umTB",     "Medi",
        "rtxb", "Rpxb", "syb",  "EURB",  "Goth",  "-W6",      "KakuGo"};
    for (const std::string_view mark : kMarks)
        if (face.find(mark) != std::string_view::npos) return true;
    return false;
}

bool isItalicFace(const TextFontInfo* font) {
    if (font == nullptr) return false;
    if (font->isItalic()) return true;
    const GooString* name = font->getFontName();
    if (name == nullptr) return false;
    const std::string_view face = withoutSubset(name->toStr());
    // CMTI and CMSL (Computer Modern), Libertine's "TI", Nimbus Roman's "Ital".
    constexpr std::array<std::string_view, 7> kMarks{"Italic", "Ital",  "Oblique", "CMTI",
                                                     "CMSL",   "ineTI", "-It"};
    for (const std::string_view mark : kMarks)
        if (face.find(mark) != std::string_view::npos) return true;
    return false;
}

struct Face {
    bool bold = false;
    bool italic = false;
};

// A page draws many words in few fonts: each font's face is told once.
class FaceCache {
public:
    Face of(const TextFontInfo* font) {
        const auto [at, added] = m_faces.try_emplace(font);
        if (added) at->second = {isBoldFace(font), isItalicFace(font)};
        return at->second;
    }

private:
    std::unordered_map<const TextFontInfo*, Face> m_faces;
};

PageWord wordOf(const TextWord& source, FaceCache& faces) {
    PageWord word;
    source.getBBox(&word.x0, &word.y0, &word.x1, &word.y1);
    word.baseline = source.getBaseline();
    word.size = source.getFontSize();
    word.spaceAfter = source.getSpaceAfter();
    const Face face = faces.of(source.getFontInfo(0));
    word.bold = face.bold;
    word.italic = face.italic;
    word.text.reserve(std::size_t(source.getLength()));
    for (int index = 0; index < source.getLength(); ++index) {
        // A font may map a glyph to a line break; it must not break the line, or the
        // lines and the facts told of them would no longer pair up.
        const auto c = char32_t(*source.getChar(index));
        appendExpanded(word.text, c == U'\r' || c == U'\n' ? U' ' : c);
    }
    return word;
}

Outcome pageFailure(int index, const std::string& why) {
    return Outcome::fail(Failure::CannotRead,
                         "page " + std::to_string(index + 1) + " of the PDF " + why);
}

// The page's drawing instructions unpacked, counted up to the bound: a small stream may
// unpack into gigabytes that poppler would read without ever asking to stop.
bool contentWithin(Page& page, std::size_t bound, const std::function<void()>& check) {
    Object contents = page.getContents();
    std::size_t total = 0;
    std::array<unsigned char, 65536> buffer{};
    const auto measure = [&](Object& stream) {
        if (!stream.isStream()) return true;
        Stream* data = stream.getStream();
        data->reset();
        int got = 0;
        while ((got = data->doGetChars(int(buffer.size()), buffer.data())) > 0) {
            total += std::size_t(got);
            if (total > bound) return false;
            if (check) check();
        }
        data->close();
        return true;
    };
    if (contents.isArray()) {
        for (int index = 0; index < contents.arrayGetLength(); ++index) {
            Object part = contents.arrayGet(index);
            if (!measure(part)) return false;
        }
        return true;
    }
    return measure(contents);
}

}  // namespace

PdfPageSource::PdfPageSource() = default;
PdfPageSource::~PdfPageSource() = default;

std::unique_ptr<PdfPageSource> PdfPageSource::openFile(const std::string& name) {
    startPoppler();
    std::unique_ptr<PdfPageSource> source(new PdfPageSource);
    const MessageTarget target(source->m_message);
    source->m_document = std::make_unique<PDFDoc>(std::make_unique<GooString>(name));
    return source;
}

std::unique_ptr<PdfPageSource> PdfPageSource::openBytes(std::span<const std::byte> bytes) {
    startPoppler();
    std::unique_ptr<PdfPageSource> source(new PdfPageSource);
    const MessageTarget target(source->m_message);
    // poppler reads the bytes where they are; they outlive the document.
    auto* stream = new MemStream(reinterpret_cast<const char*>(bytes.data()), 0,
                                 Goffset(bytes.size()), Object(objNull));
    source->m_document = std::make_unique<PDFDoc>(stream);
    return source;
}

bool PdfPageSource::opened() const { return m_document && m_document->isOk(); }

bool PdfPageSource::locked() const {
    return m_document && !m_document->isOk() && m_document->getErrorCode() == errEncrypted;
}

int PdfPageSource::pageCount() const { return opened() ? m_document->getNumPages() : 0; }

PageRead PdfPageSource::readPage(int index, const PageBounds& bounds,
                                 const std::function<void()>& check) {
    PageRead read;
    std::string message;
    const MessageTarget target(message);
    Page* page = m_document->getPage(index + 1);
    if (page == nullptr) {
        read.missing = true;
        read.message = message;
        return read;
    }
    if (!contentWithin(*page, bounds.contentBytes, check)) {
        read.outcome =
            pageFailure(index, "draws more than " + std::to_string(bounds.contentBytes >> 20) +
                                   " MB of instructions");
        return read;
    }
    WordCollector collector(bounds.characters);
    PageCheck pageCheck{
        &check, &collector, std::chrono::steady_clock::now() + bounds.time, {}, false};
    m_document->displayPage(&collector, index + 1, 72, 72, 0, true, false, false, abortPage,
                            &pageCheck);
    if (pageCheck.thrown) std::rethrow_exception(pageCheck.thrown);
    if (collector.overLimit()) {
        read.outcome = pageFailure(
            index, "holds more than " + std::to_string(bounds.characters) + " characters");
        return read;
    }
    if (pageCheck.timedOut) {
        read.outcome = pageFailure(
            index, "took more than " + std::to_string(bounds.time.count() / 1000) + " s to read");
        return read;
    }
    const int rotate = page->getRotate();
    read.size = {page->getMediaWidth(), page->getMediaHeight()};
    if (rotate == 90 || rotate == 270) std::swap(read.size.width, read.size.height);

    const std::unique_ptr<TextWordList> list = collector.makeWordList();
    std::size_t verticalChars = 0;
    std::size_t allChars = 0;
    std::vector<bool> vertical;
    FaceCache faces;
    for (int at = 0; at < list->getLength(); ++at) {
        const TextWord* source = list->get(at);
        read.words.push_back(wordOf(*source, faces));
        const bool isVertical = source->getRotation() == 1;
        vertical.push_back(isVertical);
        allChars += read.words.back().text.size();
        if (isVertical) verticalChars += read.words.back().text.size();
    }
    // A page written mostly in vertical lines is read as vertical lines, right to left.
    if (verticalChars * 2 > allChars || looksVertical(read.words))
        turnVertical(read.words, read.size);
    return read;
}

}  // namespace zunvelo::decode
