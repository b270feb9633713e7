#include "decode/iconv_conversion.h"
#include "decode/system_conversion.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <string>

namespace zunvelo::decode {
namespace {

static_assert(std::endian::native == std::endian::little, "UTF-16LE output is read as char16_t");

constexpr char16_t kReplacement = 0xFFFD;

class IconvHandle {
public:
    explicit IconvHandle(std::string_view name)
        : m_handle(iconv_open("UTF-16LE", std::string(name).c_str())) {}
    ~IconvHandle() {
        if (opened()) iconv_close(m_handle);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    // iconv_open's failure is the pointer made of -1, as iconv(3) has it.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    bool opened() const { return m_handle != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_handle; }

private:
    iconv_t m_handle;
};

// Output buffer over the caller's string: the string is grown ahead of iconv and cut back
// to what was written at the end.
class Utf16Sink {
public:
    Utf16Sink(std::u16string& text, std::size_t expectedUnits)
        : m_text(text), m_start(text.size()), m_written(text.size()) {
        m_text.resize(m_written + expectedUnits + 16);
    }
    ~Utf16Sink() { m_text.resize(m_written); }

    char* cursor() { return reinterpret_cast<char*>(m_text.data() + m_written); }
    std::size_t roomInBytes() const { return (m_text.size() - m_written) * sizeof(char16_t); }
    void advanceTo(const char* end) {
        m_written =
            static_cast<std::size_t>(reinterpret_cast<const char16_t*>(end) - m_text.data());
    }
    void discard() { m_written = m_start; }
    void grow() { m_text.resize(m_text.size() + m_text.size() / 2 + 64); }
    void put(char16_t unit) {
        if (m_written == m_text.size()) grow();
        m_text[m_written++] = unit;
    }

private:
    std::u16string& m_text;
    std::size_t m_start;
    std::size_t m_written;
};

// Runs iconv over [in, in + inLeft) into the sink, growing it as needed.
std::size_t convertInto(iconv_t cd, char*& in, std::size_t& inLeft, Utf16Sink& sink, int& error) {
    for (;;) {
        char* out = sink.cursor();
        std::size_t outLeft = sink.roomInBytes();
        const std::size_t result =
            iconv(cd, in ? &in : nullptr, in ? &inLeft : nullptr, &out, &outLeft);
        error = result == static_cast<std::size_t>(-1) ? errno : 0;
        sink.advanceTo(out);
        if (error != E2BIG) return result;
        sink.grow();
    }
}

// How many bytes at `in` make up the sequence iconv just rejected. iconv does not say;
// a lead byte that is incomplete alone takes a following byte of the upper half with it, so
// that the text after an unassigned double-byte code is not read out of step, while a
// line break or other 7-bit byte after a broken lead survives.
std::size_t rejectedLength(iconv_t cd, char* in, std::size_t inLeft, Utf16Sink& sink,
                           bool& consumed) {
    consumed = false;
    char* probe = in;
    std::size_t probeLeft = 1;
    int error = 0;
    convertInto(cd, probe, probeLeft, sink, error);
    if (error == 0) {  // the byte reads alone after all: it is text, not an error
        consumed = true;
        return 1;
    }
    if (error == EINVAL && inLeft >= 2 && static_cast<unsigned char>(in[1]) >= 0x80) return 2;
    return 1;
}

}  // namespace

ConversionResult convertWithIconv(std::string_view converterName, std::span<const std::byte> bytes,
                                  std::u16string& text) {
    ConversionResult result;
    IconvHandle cd(converterName);
    if (!cd.opened()) return result;
    result.opened = true;

    Utf16Sink sink(text, bytes.size());
    // iconv's interface is not const-correct; it never writes through the input pointer.
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        int error = 0;
        convertInto(cd.get(), in, inLeft, sink, error);
        if (error == 0) break;
        if (error == EINVAL) {  // a sequence cut off by the end of the file
            sink.put(kReplacement);
            ++result.badSequences;
            break;
        }
        if (error != EILSEQ) {
            sink.discard();
            result.opened = false;
            return result;
        }
        bool consumed = false;
        const std::size_t length = rejectedLength(cd.get(), in, inLeft, sink, consumed);
        if (!consumed) {
            sink.put(kReplacement);
            ++result.badSequences;
        }
        in += length;
        inLeft -= length;
    }
    // Ends a shifted state so stateful converters write what they still hold.
    int error = 0;
    char* none = nullptr;
    std::size_t noneLeft = 0;
    convertInto(cd.get(), none, noneLeft, sink, error);
    return result;
}

ConversionResult convertWithSystemTables(const CodePageEntry& entry,
                                         std::span<const std::byte> bytes, std::u16string& text) {
    return convertWithIconv(entry.converter, bytes, text);
}

}  // namespace zunvelo::decode
