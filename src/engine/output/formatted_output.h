#pragma once
// The formatted file: its name beside the input, its lines and its bytes.

#include "engine/element_record.h"
#include "engine/output/character_tally.h"
#include "engine/output/nearest_characters.h"
#include "engine/stop_check.h"
#include "platform/byte_sink.h"
#include "platform/failure.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace zunvelo::platform {
class AtomicFileWriter;
}

namespace zunvelo::engine {

enum class OutputMode { Normal, Extended };
enum class OutputEncoding { Cp932, Utf8 };

// Threads that may share the encoding of a long list: its pieces are encoded on them and
// written in order, the same bytes as from one thread.
struct EncodingThreads {
    unsigned workers = 1;
    // A list of fewer text units is encoded on one thread: starting threads would cost
    // more than they save.
    std::size_t parallelUnits = std::size_t{1} << 20;
    // Small pieces are still in the cache when they are written.
    std::size_t pieceUnits = std::size_t{1} << 16;
};

// Writes one line per record (normal: text; extended: tag, tab, text), each ended by
// CR LF. In cp932 a character the code page lacks is written through Windows' best-fit
// mapping where it has one (é as e), otherwise as one '?'; with `nearest` on, as its
// nearest characters first where it has them (NearestRewriter). Returns what became of
// such characters. `check`, when given, is asked now and then and may throw
// StopRequested after some of the bytes went to the sink.
CharacterTally writeFormattedBytes(const ElementList& list, OutputMode mode,
                                   OutputEncoding encoding, platform::ByteSink& sink,
                                   const StopCheck* check = nullptr,
                                   const EncodingThreads& threads = {},
                                   NearestCharacters nearest = NearestCharacters::Off);

// What the formatted name keeps of the input's: a text file keeps its extension; the text
// of a PDF is no PDF, so its name ends in .txt.
enum class FormattedName { KeepExtension, TextExtension };

// 'dir/paper.txt' -> 'dir/paper.整形済.txt'; 'dir/notes' -> 'dir/notes.整形済';
// with TextExtension 'dir/paper.pdf' -> 'dir/paper.整形済.txt'.
std::filesystem::path formattedPath(const std::filesystem::path& input,
                                    FormattedName name = FormattedName::KeepExtension);

// Longest formatted path, in UTF-16 code units, that still fits the 260-unit limit.
inline constexpr std::size_t kMaxFormattedPathLength = 259;

// When the formatted file takes the target's place: before the call returns, or when the
// caller commits it, together with others (platform::AtomicFileWriter::commitTogether).
enum class Commit { Now, Later };

struct OutputResult {
    platform::Outcome outcome;   // NameTooLong or CannotWrite, with the message
    CharacterTally characters;   // characters written as '?', best-fit or nearest ones
    std::filesystem::path path;  // the formatted file (or the one that was refused)
    // With Commit::Later, the written file still to be committed; until then the target
    // is untouched, and dropping it drops the file.
    std::shared_ptr<platform::AtomicFileWriter> uncommitted;
    platform::Message notice;  // what the user should know of a file written all the same
};

// Writes the formatted file beside the input, through a temporary file in the same
// folder that replaces the target only once every byte is on disk. A StopRequested from
// `check` passes through with the temporary file removed and the target untouched.
OutputResult writeFormattedFile(const std::filesystem::path& inputPath, const ElementList& list,
                                OutputMode mode, OutputEncoding encoding = OutputEncoding::Cp932,
                                FormattedName name = FormattedName::KeepExtension,
                                Commit commit = Commit::Now, const StopCheck* check = nullptr,
                                const EncodingThreads& threads = {},
                                NearestCharacters nearest = NearestCharacters::Off);

// The same, to an explicit target path (no name-length limit, no name building).
OutputResult writeFormattedFileTo(const std::filesystem::path& target, const ElementList& list,
                                  OutputMode mode, OutputEncoding encoding = OutputEncoding::Cp932,
                                  Commit commit = Commit::Now, const StopCheck* check = nullptr,
                                  const EncodingThreads& threads = {},
                                  NearestCharacters nearest = NearestCharacters::Off);

}  // namespace zunvelo::engine
