#include "engine/output/cp932_encoder.h"
#include "engine/output/formatted_output.h"
#include "platform/ordered_work.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zunvelo {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;
// The units encoded between two looks at the buffer: never more than three bytes each.
constexpr std::size_t kSliceUnits = 4096;
constexpr std::size_t kMostBytesPerUnit = 3;
constexpr std::size_t kBufferSize = kChunkSize + kMostBytesPerUnit * kSliceUnits + 16;

// Collects encoded bytes and hands them to the sink in large chunks. The encoders write
// straight into its buffer, which always has room for one slice more.
class ChunkedWriter {
public:
    explicit ChunkedWriter(ByteSink& sink)
        : m_sink(sink), m_buffer(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

    char* end() { return m_buffer.get() + m_used; }
    void setEnd(char* end) {
        m_used = static_cast<std::size_t>(end - m_buffer.get());
        if (m_used >= kChunkSize) flush();
    }
    void flush() {
        if (m_used != 0) m_sink.write(m_buffer.get(), m_used);
        m_used = 0;
    }

private:
    ByteSink& m_sink;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
};

// Encodes text[from] up to text[to] (a surrogate pair across `to` is taken whole) at
// `out`; returns the position reached. Counts the characters written as '?'.
std::size_t encodeCp932(std::u16string_view text, std::size_t from, std::size_t to,
                        const Cp932Encoder& table, char*& out, std::size_t& replaced) {
    char* at = out;
    std::size_t i = from;
    for (; i < to; ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80 && unit != u'\n') {  // ASCII is written unchanged
            *at++ = static_cast<char>(unit);
            continue;
        }
        const std::uint16_t code = table.encode(unit);
        if (code == 0x0A) {
            *at++ = '\r';  // a line feed is always written as CR LF
            *at++ = '\n';
        } else if (code < 0x100) {
            *at++ = static_cast<char>(code);
        } else if (code != Cp932Encoder::kUnrepresentable) {
            *at++ = static_cast<char>(code >> 8);
            *at++ = static_cast<char>(code & 0xFF);
        } else {
            // A surrogate pair is one character and gets one mark.
            if (U16_IS_LEAD(unit) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) ++i;
            *at++ = '?';
            ++replaced;
        }
    }
    out = at;
    return i;
}

// The same in UTF-8; a lone surrogate becomes U+FFFD and counts as replaced.
std::size_t encodeUtf8(std::u16string_view text, std::size_t from, std::size_t to, char*& out,
                       std::size_t& replaced) {
    auto* at = reinterpret_cast<std::uint8_t*>(out);
    std::size_t i = from;
    for (; i < to; ++i) {
        UChar32 cp = text[i];
        if (cp == u'\n') {
            *at++ = '\r';  // a line feed is always written as CR LF
            *at++ = '\n';
            continue;
        }
        if (cp < 0x80) {
            *at++ = static_cast<std::uint8_t>(cp);
            continue;
        }
        if (U16_IS_LEAD(cp) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
            cp = U16_GET_SUPPLEMENTARY(cp, text[i + 1]);
            ++i;
        } else if (U16_IS_SURROGATE(cp)) {
            cp = 0xFFFD;
            ++replaced;
        }
        std::size_t length = 0;
        U8_APPEND_UNSAFE(at, length, cp);
        at += length;
    }
    out = reinterpret_cast<char*>(at);
    return i;
}

// Asks the stop check after every kStopCheckUnits units written, and tells it the share
// done. Only the run's thread advances it.
class WriteProgress {
public:
    WriteProgress(const StopCheck& check, std::size_t totalUnits)
        : m_check(check), m_totalUnits(totalUnits) {}

    void advance(std::size_t units) {
        m_unitsDone += units;
        if (m_unitsDone < m_nextCheck) return;
        m_check.check(static_cast<double>(m_unitsDone) / static_cast<double>(m_totalUnits));
        m_nextCheck = m_unitsDone + kStopCheckUnits;
    }

private:
    const StopCheck& m_check;
    std::size_t m_totalUnits;
    std::size_t m_unitsDone = 0;
    std::size_t m_nextCheck = kStopCheckUnits;
};

class Encoder {
public:
    explicit Encoder(OutputEncoding encoding)
        : m_table(encoding == OutputEncoding::Cp932 ? &Cp932Encoder::instance() : nullptr) {}

    // Writes text[from, to) (`to` never inside a surrogate pair) in slices.
    // `progress`, when given, hears of every slice.
    void write(std::u16string_view text, std::size_t from, std::size_t to, ChunkedWriter& writer,
               std::size_t& replaced, WriteProgress* progress) const {
        while (from < to) {
            const std::size_t start = from;
            const std::size_t stop = std::min(to, from + kSliceUnits);
            char* out = writer.end();
            from = m_table ? encodeCp932(text, from, stop, *m_table, out, replaced)
                           : encodeUtf8(text, from, stop, out, replaced);
            writer.setEnd(out);
            if (progress != nullptr) progress->advance(from - start);
        }
    }
    void writeAscii(std::string_view bytes, ChunkedWriter& writer) const {
        writer.setEnd(std::copy(bytes.begin(), bytes.end(), writer.end()));
    }

private:
    const Cp932Encoder* m_table;
};

// A place in the list: unit `offset` of record `record`'s text. Pieces are cut at the
// start of a record or inside a long text, never inside a surrogate pair: every unit
// then encodes the same whichever piece it falls in.
struct Place {
    std::size_t record = 0;
    std::size_t offset = 0;
};

// Writes the records from `begin` to `end`: a record's tag only with its text's start, its
// line end only with its text's end. Returns how many units of tags and texts it wrote.
std::size_t writeChunk(const ElementList& list, OutputMode mode, const Encoder& encoder,
                       Place begin, Place end, ChunkedWriter& writer, std::size_t& replaced,
                       WriteProgress* progress) {
    std::size_t units = 0;
    for (std::size_t r = begin.record; r <= end.record && r < list.size(); ++r) {
        const ElementRecord& record = list[r];
        const std::size_t from = r == begin.record ? begin.offset : 0;
        const std::size_t to = r == end.record ? end.offset : record.text.size();
        if (r == end.record && to == 0) break;
        if (from == 0 && mode == OutputMode::Extended) {
            encoder.write(record.tag, 0, record.tag.size(), writer, replaced, progress);
            encoder.writeAscii("\t", writer);
            units += record.tag.size();
        }
        encoder.write(record.text, from, to, writer, replaced, progress);
        units += to - from;
        if (to == record.text.size()) encoder.writeAscii("\r\n", writer);
    }
    return units;
}

// Where the list is cut into pieces of about `pieceUnits` units each.
std::vector<Place> pieceBounds(const ElementList& list, std::size_t pieceUnits) {
    std::vector<Place> bounds{Place{}};
    std::size_t sinceCut = 0;  // always below pieceUnits at a record's start
    for (std::size_t r = 0; r < list.size(); ++r) {
        const std::u16string& text = list[r].text;
        std::size_t offset = 0;
        while (sinceCut + (text.size() - offset) > pieceUnits) {
            std::size_t cut = offset + (pieceUnits - sinceCut);
            if (U16_IS_LEAD(text[cut - 1]) && U16_IS_TRAIL(text[cut])) ++cut;
            if (cut >= text.size()) break;
            bounds.push_back({r, cut});
            sinceCut = 0;
            offset = cut;
        }
        sinceCut += text.size() - offset + list[r].tag.size() + 2;
        if (sinceCut >= pieceUnits) {
            bounds.push_back({r + 1, 0});
            sinceCut = 0;
        }
    }
    if (bounds.back().record != list.size()) bounds.push_back({list.size(), 0});
    return bounds;
}

class StringSink : public ByteSink {
public:
    void write(const char* data, std::size_t size) override { bytes.append(data, size); }
    std::string bytes;
};

}  // namespace

std::size_t writeFormattedBytes(const ElementList& list, OutputMode mode, OutputEncoding encoding,
                                ByteSink& sink, const StopCheck* check,
                                const EncodingThreads& threads) {
    const Encoder encoder(encoding);
    std::size_t replaced = 0;
    std::size_t units = 0;
    if (threads.workers > 1) {
        for (const ElementRecord& record : list) units += record.text.size();
    }
    std::optional<WriteProgress> progress;
    if (check != nullptr) {
        std::size_t totalUnits = 0;
        for (const ElementRecord& record : list)
            totalUnits += record.tag.size() + record.text.size();
        progress.emplace(*check, totalUnits);
    }
    WriteProgress* const progressOrNull = progress ? &*progress : nullptr;
    if (threads.workers <= 1 || units < threads.parallelUnits) {
        ChunkedWriter writer(sink);
        writeChunk(list, mode, encoder, Place{}, Place{list.size(), 0}, writer, replaced,
                   progressOrNull);
        writer.flush();
        return replaced;
    }

    // A large list is encoded piece by piece on several threads, and the pieces are
    // written in order. The stop check is asked as the pieces are written, on this thread;
    // the other threads only look whether a stop was asked before they start a piece.
    struct Piece {
        std::string bytes;
        std::size_t replaced = 0;
        std::size_t units = 0;
    };
    const std::vector<Place> bounds =
        pieceBounds(list, std::max<std::size_t>(threads.pieceUnits, 1));
    platform::makeChunksInOrder(
        bounds.size() - 1, threads.workers,
        [&](std::size_t i) {
            if (check != nullptr) check->throwIfStopped();
            Piece piece;
            StringSink bytes;
            bytes.bytes.reserve(2 * threads.pieceUnits + kBufferSize);
            ChunkedWriter writer(bytes);
            piece.units = writeChunk(list, mode, encoder, bounds[i], bounds[i + 1], writer,
                                     piece.replaced, nullptr);
            writer.flush();
            piece.bytes = std::move(bytes.bytes);
            return piece;
        },
        [&](std::size_t, Piece piece) {
            sink.write(piece.bytes.data(), piece.bytes.size());
            replaced += piece.replaced;
            if (progressOrNull != nullptr) progressOrNull->advance(piece.units);
        });
    return replaced;
}

}  // namespace zunvelo
