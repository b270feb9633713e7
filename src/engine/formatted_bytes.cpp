#include "engine/cp932_encoder.h"
#include "engine/formatted_output.h"
#include "engine/utf8.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <string>

namespace zunvelo {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

// Collects encoded bytes and hands them to the sink in large chunks.
class ChunkedWriter {
public:
    explicit ChunkedWriter(ByteSink& sink) : m_sink(sink) { m_buffer.reserve(kChunkSize + 8); }
    ~ChunkedWriter() = default;

    std::string& buffer() { return m_buffer; }
    void flushIfFull() {
        if (m_buffer.size() >= kChunkSize) flush();
    }
    void flush() {
        if (!m_buffer.empty()) m_sink.write(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }

private:
    ByteSink& m_sink;
    std::string m_buffer;
};

// Appends `text` in cp932; returns how many characters became '?'.
std::size_t appendCp932(std::u16string_view text, const Cp932Encoder& table,
                        ChunkedWriter& writer) {
    std::size_t replaced = 0;
    std::string& out = writer.buffer();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const std::uint16_t code = table.encode(unit);
        if (code == 0x0A) {
            out.append("\r\n");  // a line feed is always written as CR LF
        } else if (code < 0x100) {
            out.push_back(static_cast<char>(code));
        } else if (code != Cp932Encoder::kUnrepresentable) {
            out.push_back(static_cast<char>(code >> 8));
            out.push_back(static_cast<char>(code & 0xFF));
        } else {
            // A surrogate pair is one character and gets one mark.
            if (U16_IS_LEAD(unit) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) ++i;
            out.push_back('?');
            ++replaced;
        }
        writer.flushIfFull();
    }
    return replaced;
}

// Appends `text` in UTF-8; a lone surrogate becomes U+FFFD and counts as replaced.
std::size_t appendUtf8Text(std::u16string_view text, ChunkedWriter& writer) {
    std::size_t replaced = 0;
    std::string& out = writer.buffer();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp == u'\n') {
            out.append("\r\n");  // a line feed is always written as CR LF
        } else if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else {
            if (U16_IS_LEAD(text[i]) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
                cp = U16_GET_SUPPLEMENTARY(text[i], text[i + 1]);
                ++i;
            } else if (U16_IS_SURROGATE(cp)) {
                ++replaced;
            }
            appendUtf8(out, cp);
        }
        writer.flushIfFull();
    }
    return replaced;
}

}  // namespace

std::size_t writeFormattedBytes(const ElementList& list, OutputMode mode, OutputEncoding encoding,
                                ByteSink& sink, const StopCheck* check) {
    const Cp932Encoder* table =
        encoding == OutputEncoding::Cp932 ? &Cp932Encoder::instance() : nullptr;
    const auto encode = [&](std::u16string_view text, ChunkedWriter& writer) {
        return table != nullptr ? appendCp932(text, *table, writer) : appendUtf8Text(text, writer);
    };
    // With a check, long texts go in slices, so that one long element is not one long
    // wait; a slice never ends between the two halves of a surrogate pair.
    std::size_t totalUnits = 0;
    if (check != nullptr) {
        for (const ElementRecord& record : list)
            totalUnits += record.tag.size() + record.text.size();
    }
    std::size_t unitsDone = 0;
    std::size_t nextCheck = kStopCheckUnits;
    const auto append = [&](std::u16string_view text, ChunkedWriter& writer) {
        if (check == nullptr) return encode(text, writer);
        std::size_t replaced = 0;
        while (!text.empty()) {
            std::size_t length = std::min(text.size(), kStopCheckUnits);
            if (length < text.size() && U16_IS_LEAD(text[length - 1])) ++length;
            replaced += encode(text.substr(0, length), writer);
            text.remove_prefix(length);
            unitsDone += length;
            if (unitsDone >= nextCheck) {
                check->check(static_cast<double>(unitsDone) / static_cast<double>(totalUnits));
                nextCheck = unitsDone + kStopCheckUnits;
            }
        }
        return replaced;
    };

    ChunkedWriter writer(sink);
    std::size_t replaced = 0;
    for (const ElementRecord& record : list) {
        if (mode == OutputMode::Extended) {
            replaced += append(record.tag, writer);
            writer.buffer().push_back('\t');
        }
        replaced += append(record.text, writer);
        writer.buffer().append("\r\n");
        writer.flushIfFull();
    }
    writer.flush();
    return replaced;
}

}  // namespace zunvelo
