#include "engine/output/cp932_encoder.h"
#include "engine/output/formatted_output.h"
#include "engine/output/nearest_characters.h"
#include "platform/ordered_work.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zunvelo::engine {

namespace {

constexpr std::size_t kChunkSize = std::size_t{64} * 1024;
// The units encoded between two looks at the buffer: never more than three bytes each.
constexpr std::size_t kSliceUnits = 4096;
constexpr std::size_t kMostBytesPerUnit = 3;
constexpr std::size_t kBufferSize = kChunkSize + kMostBytesPerUnit * kSliceUnits + 16;

// Collects encoded bytes and hands them to the sink in large chunks. The encoders write
// straight into its buffer, which always has room for one slice more.
class ChunkedWriter {
public:
    explicit ChunkedWriter(platform::ByteSink& sink)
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
    platform::ByteSink& m_sink;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
};

// Encodes text[from] up to text[to] (a surrogate pair across `to` is taken whole) at
// `out`; returns the position reached. Counts the characters written as '?' and those
// written through a best-fit mapping.
std::size_t encodeCp932(std::u16string_view text, std::size_t from, std::size_t to,
                        const Cp932Encoder& table, char*& out, CharacterTally& tally) {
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
            if (table.isBestFit(unit)) ++tally.bestFit;
        } else if (code != Cp932Encoder::kUnrepresentable) {
            *at++ = static_cast<char>(code >> 8);
            *at++ = static_cast<char>(code & 0xFF);
            if (table.isBestFit(unit)) ++tally.bestFit;
        } else {
            // A surrogate pair is one character and gets one mark.
            char32_t character = unit;
            if (U16_IS_LEAD(unit) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
                character = U16_GET_SUPPLEMENTARY(unit, text[i + 1]);
                ++i;
            }
            *at++ = '?';
            tally.noteReplaced(character);
        }
    }
    out = at;
    return i;
}

// The character at `i` above U+007F, `i` moved on to the trail of a surrogate pair; a
// lone surrogate is U+FFFD and counts as replaced.
UChar32 characterForUtf8(std::u16string_view text, std::size_t& i, CharacterTally& tally) {
    const UChar32 unit = text[i];
    if (U16_IS_LEAD(unit) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
        ++i;
        return U16_GET_SUPPLEMENTARY(unit, text[i]);
    }
    if (U16_IS_SURROGATE(unit)) {
        tally.noteReplaced(static_cast<char32_t>(unit));
        return 0xFFFD;
    }
    return unit;
}

// The same in UTF-8; a lone surrogate becomes U+FFFD and counts as replaced.
std::size_t encodeUtf8(std::u16string_view text, std::size_t from, std::size_t to, char*& out,
                       CharacterTally& tally) {
    auto* at = reinterpret_cast<std::uint8_t*>(out);
    std::size_t i = from;
    for (; i < to; ++i) {
        const char16_t unit = text[i];
        if (unit == u'\n') {
            *at++ = '\r';  // a line feed is always written as CR LF
            *at++ = '\n';
            continue;
        }
        if (unit < 0x80) {
            *at++ = static_cast<std::uint8_t>(unit);
            continue;
        }
        const UChar32 cp = characterForUtf8(text, i, tally);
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
    Encoder(OutputEncoding encoding, NearestCharacters nearest)
        : m_table(encoding == OutputEncoding::Cp932 ? &Cp932Encoder::instance() : nullptr) {
        if (nearest == NearestCharacters::On)
            m_nearest.emplace(encoding == OutputEncoding::Cp932 ? NearestRewriter::Target::Cp932
                                                                : NearestRewriter::Target::Utf8);
    }

    // Writes text[from, to) (`to` never inside a surrogate pair) in slices, a slice with
    // nearest characters in place where it needs them. `progress`, when given, hears of
    // every slice.
    void write(std::u16string_view text, std::size_t from, std::size_t to, ChunkedWriter& writer,
               CharacterTally& tally, WriteProgress* progress) const {
        std::u16string rewritten;
        while (from < to) {
            const std::size_t start = from;
            std::size_t stop = std::min(to, from + kSliceUnits);
            if (m_nearest) stop = NearestRewriter::keepMarksWithBase(text, stop, to);
            const std::u16string_view slice = text.substr(from, stop - from);
            if (m_nearest && m_nearest->changes(slice)) {
                rewritten.clear();
                tally.nearest += m_nearest->rewrite(slice, rewritten, tally);
                encodeSlices(rewritten, 0, rewritten.size(), writer, tally);
                from = stop;
            } else {
                from = encodeSlices(text, from, stop, writer, tally);
            }
            if (progress != nullptr) progress->advance(from - start);
        }
    }
    void writeAscii(std::string_view bytes, ChunkedWriter& writer) const {
        writer.setEnd(std::copy(bytes.begin(), bytes.end(), writer.end()));
    }

    bool keepsMarksWithBase() const { return m_nearest.has_value(); }

private:
    // Encodes text[from, to) in slices that the writer's buffer always has room for;
    // returns the position reached (past `to` for a pair across it).
    std::size_t encodeSlices(std::u16string_view text, std::size_t from, std::size_t to,
                             ChunkedWriter& writer, CharacterTally& tally) const {
        while (from < to) {
            const std::size_t stop = std::min(to, from + kSliceUnits);
            char* out = writer.end();
            from = m_table ? encodeCp932(text, from, stop, *m_table, out, tally)
                           : encodeUtf8(text, from, stop, out, tally);
            writer.setEnd(out);
        }
        return from;
    }

    const Cp932Encoder* m_table;
    std::optional<NearestRewriter> m_nearest;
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
                       Place begin, Place end, ChunkedWriter& writer, CharacterTally& tally,
                       WriteProgress* progress) {
    std::size_t units = 0;
    for (std::size_t r = begin.record; r <= end.record && r < list.size(); ++r) {
        const ElementRecord& record = list[r];
        const std::size_t from = r == begin.record ? begin.offset : 0;
        const std::size_t to = r == end.record ? end.offset : record.text.size();
        if (r == end.record && to == 0) break;
        if (from == 0 && mode == OutputMode::Extended) {
            const std::u16string_view tag = tagOf(record);
            encoder.write(tag, 0, tag.size(), writer, tally, progress);
            encoder.writeAscii("\t", writer);
            units += tag.size();
        }
        encoder.write(record.text, from, to, writer, tally, progress);
        units += to - from;
        if (to == record.text.size()) encoder.writeAscii("\r\n", writer);
    }
    return units;
}

// Where the list is cut into pieces of about `pieceUnits` units each; with `keepMarks`
// never between a character and the marks that combine with it.
std::vector<Place> pieceBounds(const ElementList& list, std::size_t pieceUnits, bool keepMarks) {
    std::vector<Place> bounds{Place{}};
    std::size_t sinceCut = 0;  // always below pieceUnits at a record's start
    for (std::size_t r = 0; r < list.size(); ++r) {
        const std::u16string& text = list[r].text;
        std::size_t offset = 0;
        while (sinceCut + (text.size() - offset) > pieceUnits) {
            std::size_t cut = offset + (pieceUnits - sinceCut);
            if (U16_IS_LEAD(text[cut - 1]) && U16_IS_TRAIL(text[cut])) ++cut;
            if (keepMarks && cut < text.size())
                cut = NearestRewriter::keepMarksWithBase(text, cut, text.size());
            if (cut >= text.size()) break;
            bounds.push_back({r, cut});
            sinceCut = 0;
            offset = cut;
        }
        sinceCut += text.size() - offset + tagOf(list[r]).size() + 2;
        if (sinceCut >= pieceUnits) {
            bounds.push_back({r + 1, 0});
            sinceCut = 0;
        }
    }
    if (bounds.back().record != list.size()) bounds.push_back({list.size(), 0});
    return bounds;
}

class StringSink : public platform::ByteSink {
public:
    void write(const char* data, std::size_t size) override { bytes.append(data, size); }
    std::string bytes;
};

}  // namespace

CharacterTally writeFormattedBytes(const ElementList& list, OutputMode mode,
                                   OutputEncoding encoding, platform::ByteSink& sink,
                                   const StopCheck* check, const EncodingThreads& threads,
                                   NearestCharacters nearest) {
    const Encoder encoder(encoding, nearest);
    CharacterTally tally;
    std::size_t units = 0;
    if (threads.workers > 1) {
        for (const ElementRecord& record : list) units += record.text.size();
    }
    std::optional<WriteProgress> progress;
    if (check != nullptr) {
        std::size_t totalUnits = 0;
        for (const ElementRecord& record : list)
            totalUnits += tagOf(record).size() + record.text.size();
        progress.emplace(*check, totalUnits);
    }
    WriteProgress* const progressOrNull = progress ? &*progress : nullptr;
    if (threads.workers <= 1 || units < threads.parallelUnits) {
        ChunkedWriter writer(sink);
        writeChunk(list, mode, encoder, Place{}, Place{list.size(), 0}, writer, tally,
                   progressOrNull);
        writer.flush();
        return tally;
    }

    // A large list is encoded piece by piece on several threads, and the pieces are
    // written in order. The stop check is asked as the pieces are written, on this thread;
    // the other threads only look whether a stop was asked before they start a piece.
    struct Piece {
        std::string bytes;
        CharacterTally tally;
        std::size_t units = 0;
    };
    const std::vector<Place> bounds = pieceBounds(
        list, std::max<std::size_t>(threads.pieceUnits, 1), encoder.keepsMarksWithBase());
    platform::makeChunksInOrder(
        bounds.size() - 1, threads.workers,
        [&](std::size_t i) {
            if (check != nullptr) check->throwIfStopped();
            Piece piece;
            StringSink bytes;
            bytes.bytes.reserve(2 * threads.pieceUnits + kBufferSize);
            ChunkedWriter writer(bytes);
            piece.units = writeChunk(list, mode, encoder, bounds[i], bounds[i + 1], writer,
                                     piece.tally, nullptr);
            writer.flush();
            piece.bytes = std::move(bytes.bytes);
            return piece;
        },
        [&](std::size_t, Piece piece) {
            sink.write(piece.bytes.data(), piece.bytes.size());
            tally.add(piece.tally);
            if (progressOrNull != nullptr) progressOrNull->advance(piece.units);
        });
    return tally;
}

}  // namespace zunvelo::engine
