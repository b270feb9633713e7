#include "engine/classify/classifier.h"

#include "engine/classify/fate_notes.h"
#include "engine/classify/line_taking.h"
#include "engine/classify/list_growth.h"
#include "engine/classify/text_lines.h"
#include "platform/ordered_work.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zunvelo::engine {
namespace {

// What one chunk of text gave when its lines were searched and its list built: the list
// as if the chunk were the whole text, its last line (or the one whose search gave up),
// and where the searching gave up, if it did.
struct Chunk {
    ElementList elements;
    std::u16string_view lastLine;
    std::optional<SearchError> error;
};

// The kind a line's taking kind stands for; none for kNoKind.
std::optional<ElementKind> kindOf(std::uint8_t kind) {
    if (kind == kNoKind) return std::nullopt;
    return kElementKinds[kind].kind;
}

// Searches the lines of text[from, to) and builds their list. Only the first chunk, on the
// calling thread, tells how far it has got, as `share` of the whole (0 for none); all stop
// alike. `fates`, when given, are the whole text's, and the chunk is the whole text.
Chunk classifyChunk(std::u16string_view text, std::size_t from, std::size_t to,
                    const RuleSet& rules, const UseStates& uses, U16Searcher& searcher,
                    const StopCheck* check, double share, LineFates* fates = nullptr) {
    Chunk chunk;
    FateNotes notes(fates);
    chunk.elements.emplace_back();
    std::size_t lines = 0;
    forEachLine(text, from, to, [&](std::size_t pos, std::size_t end) {
        if (check != nullptr && ++lines % kStopCheckStride == 0) {
            if (share > 0)
                check->check(share * static_cast<double>(pos - from) /
                             static_cast<double>(to - from));
            else
                check->throwIfStopped();
        }
        const std::u16string_view line = text.substr(pos, end - pos);
        chunk.lastLine = line;
        std::size_t searching = 0;
        try {
            const std::uint8_t kind = kindTakingLine(rules, uses, searcher, line, searching);
            ElementList& list = chunk.elements;
            if (kind == kNoKind) {
                notes.note(pos, std::nullopt, {list.size() - 1, list.back().text.size()});
                appendGrowing(list.back().text, line, to - pos);
            } else {
                notes.note(pos, kindOf(kind),
                           addTakenLine(list, line, kElementKinds[kind].kind, to - pos));
            }
            return true;
        } catch (const std::runtime_error& error) {
            chunk.error = lineSearchError(searching, text, pos, error);
            return false;
        }
    });
    return chunk;
}

}  // namespace

// Without a reflow option each chunk's list is built on a thread of its own (one chunk for
// a small text); the lists are then joined in order, up to the first chunk whose
// searching gave up.
Classification Classifier::classifyText(std::u16string_view text) {
    // A NUL is a character like any other: the whole text is classified.
    const std::u16string_view subject = text;
    if (m_fates != nullptr) *m_fates = linesOf(subject, m_pageStarts);
    if (m_reflow.keepParagraphs || m_reflow.latinWords || m_reflow.joinsJapaneseSpaces())
        return classifyThroughJoiner(subject);

    const unsigned chunks = chunkCount(subject);
    const std::vector<std::size_t> bounds = chunkBounds(subject, chunks);
    // Each chunk's list joins the whole as soon as it and those before it are done, while
    // the threads search the chunks after it, up to the first chunk whose searching gave up.
    Classification result;
    std::u16string_view lastLine;
    platform::makeChunksInOrder(
        chunks, m_workers,
        [&](std::size_t i) {
            if (i == 0)
                return classifyChunk(subject, bounds[0], bounds[1], m_rules, m_uses, m_searcher,
                                     m_check, 1.0 / chunks, m_fates);
            // A thread of its own searches with its own compiled copies: shared ones would
            // keep the threads waiting on the reference counts every search touches.
            const RuleSet rules = m_rules.copyForAnotherThread();
            U16Searcher searcher;
            return classifyChunk(subject, bounds[i], bounds[i + 1], rules, m_uses, searcher,
                                 m_check, 0);
        },
        [&](std::size_t i, Chunk chunk) {
            if (result.error) return;
            // Room for all the records at once, guessed by the first chunk with some to
            // spare: growing the list chunk by chunk would move its records again and again.
            // A single chunk's list is taken whole.
            if (i == 0 && chunks > 1)
                result.elements.reserve(chunk.elements.size() * chunks +
                                        chunk.elements.size() * chunks / 8);
            if (!chunk.lastLine.empty()) lastLine = chunk.lastLine;
            appendChunk(result.elements, chunk.elements);
            if (chunk.error) result.error = std::move(chunk.error);
            if (m_check != nullptr && i > 0)
                m_check->check(static_cast<double>(i + 1) / static_cast<double>(chunks));
        });

    if (!lastLine.empty()) m_currentLine.assign(lastLine);
    if (!result.error) releaseSpareRoom(result.elements.back().text);
    return result;
}

}  // namespace zunvelo::engine
