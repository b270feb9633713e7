#include "decode/pdf/pdf_page_source.h"

#include "decode/pdf/line_text.h"

#include <ErrorCodes.h>
#include <GfxState.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>
#include <TextOutputDev.h>
#include <XRef.h>

#include <algorithm>
#include <array>
#include <limits>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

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
    std::call_once(once, [] {
        static GlobalParamsIniter initer(keepMessage);
        // The first drawing state poppler makes sets its process-wide colour profiles
        // without a lock; made here, before pages are read on several threads, no two
        // threads set them at once.
        const PDFRectangle box(0, 0, 1, 1);
        const GfxState first(72, 72, &box, 0, false);
    });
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
    if (page->thrown || page->timedOut || page->collector->overLimit()) return true;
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

// The page being drawn on this thread, for the streams it reads; none outside drawing.
thread_local PageCheck* t_drawnPage = nullptr;

class DrawnPage {
public:
    explicit DrawnPage(PageCheck& page) : m_previous(t_drawnPage) { t_drawnPage = &page; }
    ~DrawnPage() { t_drawnPage = m_previous; }
    DrawnPage(const DrawnPage&) = delete;
    DrawnPage& operator=(const DrawnPage&) = delete;

private:
    PageCheck* m_previous;
};

// A stream that drawing a page reads (instructions, forms, fonts), passed through as it is
// but for asking the page whether to go on after every so many bytes, and ending there if
// not. poppler asks only between drawing instructions, and one operand (blanks, a string,
// an array) may take the whole of a stream that unpacks to tens of megabytes.
class CheckedStream : public Stream {
public:
    explicit CheckedStream(Object source)
        : m_source(std::move(source)), m_stream(m_source.getStream()) {}

    StreamKind getKind() const override { return m_stream->getKind(); }
    void reset() override {
        m_left = 0;
        m_stream->reset();
    }
    void close() override { m_stream->close(); }
    int getChar() override {
        if (!goOn()) return EOF;
        --m_left;
        return m_stream->getChar();
    }
    int lookChar() override { return goOn() ? m_stream->lookChar() : EOF; }
    int getUnfilteredChar() override { return m_stream->getUnfilteredChar(); }
    void unfilteredReset() override { m_stream->unfilteredReset(); }
    Goffset getPos() override { return m_stream->getPos(); }
    void setPos(Goffset pos, int dir) override { m_stream->setPos(pos, dir); }
    GooString* getPSFilter(int psLevel, const char* indent) override {
        return m_stream->getPSFilter(psLevel, indent);
    }
    bool isBinary(bool last) const override { return m_stream->isBinary(last); }
    BaseStream* getBaseStream() override { return m_stream->getBaseStream(); }
    Stream* getUndecodedStream() override { return m_stream->getUndecodedStream(); }
    Dict* getDict() override { return m_stream->getDict(); }
    Object* getDictObject() override { return m_stream->getDictObject(); }
    void getImageParams(int* bits, StreamColorSpaceMode* mode) override {
        m_stream->getImageParams(bits, mode);
    }
    Stream* getNextStream() const override { return m_stream; }

private:
    static constexpr int kCheckEvery = 65536;

    bool goOn() {
        if (m_left > 0) return true;
        if (t_drawnPage != nullptr && abortPage(t_drawnPage)) return false;
        m_left = kCheckEvery;
        return true;
    }

    bool hasGetChars() override { return true; }
    int getChars(int count, unsigned char* buffer) override {
        int got = 0;
        while (got < count && goOn()) {
            const int read = m_stream->doGetChars(std::min(count - got, m_left), buffer + got);
            if (read <= 0) break;
            got += read;
            m_left -= read;
        }
        return got;
    }

    Object m_source;
    Stream* m_stream;
    int m_left = 0;
};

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

platform::Outcome pageFailure(platform::MessageId id, int index, std::uint64_t limit) {
    return platform::Outcome::fail(platform::Failure::CannotRead,
                                   {.id = id, .page = index + 1, .limit = limit});
}

// Nesting deeper than poppler draws forms is not followed.
constexpr int kMaxFormDepth = 100;

// What drawing a page unpacks, counted up to the bound: its instructions, the forms it may
// draw (named in its resources, nested, as soft masks, as the look of its annotations)
// and its fonts' files and maps. A small stream may unpack into gigabytes that poppler
// reads without ever asking to stop, fonts whole into memory. Images are left out: the
// text is read without them. A stream shared by pages is counted on the first only.
class DrawnBytes {
public:
    DrawnBytes(XRef* xref, std::size_t bound, std::set<std::pair<int, int>>& counted,
               const std::function<void()>& check)
        : m_xref(xref), m_bound(bound), m_counted(counted), m_check(check) {}

    bool withinBound(Page& page) {
        if (!instructions(page)) return false;
        if (!resources(*page.getResourceDictObject(), 0)) return false;
        const Object annotations = page.getAnnotsObject(m_xref);
        if (!annotations.isArray()) return true;
        for (int index = 0; index < annotations.arrayGetLength(); ++index) {
            Object annotation;
            if (!take(annotations.arrayGetNF(index), annotation) || !annotation.isDict()) continue;
            const Object looks = annotation.dictLookup("AP");
            if (!looks.isDict()) continue;
            const Object normal = looks.dictLookup("N");
            if (normal.isDict()) {
                // One look for each state of the annotation.
                for (int state = 0; state < normal.dictGetLength(); ++state)
                    if (!form(normal.dictGetValNF(state), 0)) return false;
            } else if (!form(looks.dictLookupNF("N"), 0)) {
                return false;
            }
        }
        return true;
    }

private:
    // The page's own instructions, counted on every page that draws them.
    bool instructions(Page& page) {
        const Object pageObject = m_xref->fetch(page.getRef());
        const Object named =
            pageObject.isDict() ? pageObject.dictLookupNF("Contents").copy() : Object();
        Object contents = named.isNull() ? page.getContents() : named.fetch(m_xref);
        if (!contents.isArray()) {
            watch(named, contents);
            return count(contents);
        }
        for (int index = 0; index < contents.arrayGetLength(); ++index) {
            Object part = contents.arrayGet(index);
            watch(contents.arrayGetNF(index), part);
            if (!count(part)) return false;
        }
        return true;
    }

    // Resolves `value`; false for an object counted before, which needs no second count.
    bool take(const Object& value, Object& resolved) const {
        if (value.isRef()) {
            const Ref ref = value.getRef();
            if (m_counted.contains({ref.num, ref.gen})) return false;
            resolved = value.fetch(m_xref);
        } else {
            resolved = value.copy();
        }
        return true;
    }

    // From now on the document gives the stream `value` names through a CheckedStream,
    // wherever poppler reads it again while drawing. Images are never read for text.
    void watch(const Object& value, Object& stream) const {
        if (!value.isRef() || !stream.isStream() ||
            dynamic_cast<CheckedStream*>(stream.getStream()) != nullptr)
            return;
        Object checked(static_cast<Stream*>(new CheckedStream(std::move(stream))));
        m_xref->setModifiedObject(&checked, value.getRef());
        stream = std::move(checked);
    }

    // Once counted within the bound (a stream over it may come again on a later page).
    void keep(const Object& value) {
        if (value.isRef()) m_counted.insert({value.getRef().num, value.getRef().gen});
    }

    // `total` is the page's sum, or a sum of the stream's own.
    bool count(Object& stream, std::size_t& total) {
        if (!stream.isStream()) return true;
        Stream* data = stream.getStream();
        data->reset();
        int got = 0;
        while ((got = data->doGetChars(int(m_buffer.size()), m_buffer.data())) > 0) {
            total += std::size_t(got);
            if (total > m_bound) return false;
            if (m_check) m_check();
        }
        data->close();
        return true;
    }
    bool count(Object& stream) { return count(stream, m_total); }

    bool streamAt(const Object& value, bool ownBound = false) {
        Object stream;
        if (!take(value, stream)) return true;
        watch(value, stream);
        std::size_t own = 0;
        if (!count(stream, ownBound ? own : m_total)) return false;
        keep(value);
        return true;
    }

    bool resources(const Object& dict, int depth) {
        if (!dict.isDict() || depth > kMaxFormDepth) return true;
        const Object forms = dict.dictLookup("XObject");
        if (forms.isDict())
            for (int index = 0; index < forms.dictGetLength(); ++index)
                if (!form(forms.dictGetValNF(index), depth)) return false;
        const Object states = dict.dictLookup("ExtGState");
        if (states.isDict()) {
            for (int index = 0; index < states.dictGetLength(); ++index) {
                const Object state = states.dictGetVal(index);
                if (!state.isDict()) continue;
                const Object mask = state.dictLookup("SMask");
                if (mask.isDict() && !form(mask.dictLookupNF("G"), depth)) return false;
            }
        }
        const Object fonts = dict.dictLookup("Font");
        if (fonts.isDict())
            for (int index = 0; index < fonts.dictGetLength(); ++index)
                if (!font(fonts.dictGetValNF(index), depth)) return false;
        return true;
    }

    bool form(const Object& value, int depth) {
        Object stream;
        if (!take(value, stream) || !stream.isStream()) return true;
        if (stream.streamGetDict()->lookup("Subtype").isName("Image")) return true;
        watch(value, stream);
        if (!count(stream)) return false;
        keep(value);  // before its resources, which may name it again
        return resources(stream.streamGetDict()->lookup("Resources"), depth + 1);
    }

    bool font(const Object& value, int depth) {
        Object font;
        if (!take(value, font) || !font.isDict() || depth > kMaxFormDepth) return true;
        for (const char* key : {"ToUnicode", "Encoding", "CIDToGIDMap"})
            if (!streamAt(font.dictLookupNF(key))) return false;
        const Object descriptor = font.dictLookup("FontDescriptor");
        if (descriptor.isDict())
            // A font file is read whole, never drawn: each has the bound to itself, as a
            // page may use several large ones (whole Japanese fonts of 10 to 20 MB).
            for (const char* key : {"FontFile", "FontFile2", "FontFile3"})
                if (!streamAt(descriptor.dictLookupNF(key), true)) return false;
        const Object descendants = font.dictLookup("DescendantFonts");
        if (descendants.isArray())
            for (int index = 0; index < descendants.arrayGetLength(); ++index)
                if (!this->font(descendants.arrayGetNF(index), depth + 1)) return false;
        keep(value);
        return true;
    }

    XRef* m_xref;
    std::size_t m_bound;
    std::set<std::pair<int, int>>& m_counted;
    const std::function<void()>& m_check;
    std::size_t m_total = 0;
    std::array<unsigned char, 65536> m_buffer{};
};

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
    if (!DrawnBytes(m_document->getXRef(), bounds.contentBytes, m_counted, check)
             .withinBound(*page)) {
        read.outcome =
            pageFailure(platform::MessageId::PdfPageDrawsTooMuch, index, bounds.contentBytes >> 20);
        return read;
    }
    WordCollector collector(bounds.characters);
    PageCheck pageCheck{
        &check, &collector, std::chrono::steady_clock::now() + bounds.time, {}, false};
    {
        const DrawnPage drawn(pageCheck);
        m_document->displayPage(&collector, index + 1, 72, 72, 0, true, false, false, abortPage,
                                &pageCheck);
    }
    if (pageCheck.thrown) std::rethrow_exception(pageCheck.thrown);
    if (collector.overLimit()) {
        read.outcome =
            pageFailure(platform::MessageId::PdfPageTooManyCharacters, index, bounds.characters);
        return read;
    }
    if (pageCheck.timedOut) {
        read.outcome =
            pageFailure(platform::MessageId::PdfPageTooSlow, index, bounds.time.count() / 1000);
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
