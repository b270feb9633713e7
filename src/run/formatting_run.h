#pragma once
// One formatting run per file: decode, classify, split sentences, write. A plain function
// of its inputs, so that the window and the command-line tool drive it the same way and
// nothing of one file stays alive into the next.

#include "decode/code_page_list.h"
#include "decode/decoder_host.h"
#include "decode/pdf_text_reader.h"
#include "engine/element_record.h"
#include "engine/line_fate.h"
#include "engine/output/formatted_output.h"
#include "engine/page_facts.h"
#include "platform/failure.h"
#include "run/run_configuration.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace zunvelo::run {

// What the reader of a PDF knew of its text's pages: where each begins in the text, and
// what each line is on its page. Empty for other texts.
struct TextPages {
    std::vector<std::size_t> starts;
    std::vector<engine::PageLineFacts> lines;
};

// Why each line went where it went (RunOptions::explain): every input line's fate, its
// element the line of the formatted text, and the decoded text the fates point into.
struct RunExplanation {
    std::u16string text;
    engine::LineFates lines;
    TextPages pages;
};

struct RunResult {
    platform::Failure failure = platform::Failure::None;
    platform::Message message;  // why "x", for the front end to word
    int codePage = 0;           // the code page the file was decoded with; 0 if none was chosen
                                // or the input was a PDF
    // The code page carried over from the file before could not read this one cleanly, so
    // it was recognised afresh (RunOptions::codePageCarried).
    bool recognisedAfresh = false;
    std::optional<decode::PdfPages> pdf;  // the pages of a PDF input
    // Whether nearest characters were (or, with elements handed back, are to be) written.
    engine::NearestCharacters nearest = engine::NearestCharacters::Off;
    engine::CharacterTally characters;  // characters written as '?', best-fit or nearest
    std::filesystem::path outputPath;
    platform::Message notice;  // with "o": what the user should know all the same (an owner lost)
    // With RunOptions::commitLater, the formatted file still to be committed by
    // commitFormattedFiles(); the mark is final only then.
    std::shared_ptr<platform::AtomicFileWriter> uncommitted;
    // With RunOptions::explain, once the elements are built.
    std::optional<RunExplanation> explanation;

    platform::Mark mark() const { return markOf(failure); }

    static RunResult failed(platform::Failure failure, platform::Message message,
                            int codePage = 0) {
        RunResult result;
        result.failure = failure;
        result.message = std::move(message);
        result.codePage = codePage;
        return result;
    }
};

// What a run reads: a file, or bytes already in memory (standard input) with a name
// that only labels them.
struct RunSource {
    std::filesystem::path path;
    std::span<const std::byte> bytes;
    bool inMemory = false;

    static RunSource file(std::filesystem::path path) { return {std::move(path), {}, false}; }
    static RunSource memory(std::span<const std::byte> bytes, std::filesystem::path label) {
        return {std::move(label), bytes, true};
    }
};

// Where the formatted bytes go: beside the input under the formatted name, to a named
// file, to a sink such as standard output, or nowhere: the elements themselves, for a
// caller that writes them its own way (JSON records).
struct BesideInput {};
using RunTarget =
    std::variant<BesideInput, std::filesystem::path, platform::ByteSink*, engine::ElementList*>;

// Where the text of an input came from: a PDF's, pasted text (both from fonts), or a
// text file. What the configuration leaves unset of nearest characters and of the spaces
// between Japanese characters is on for text from fonts, off for a text file; a PDF's
// text takes the reflow options of PDFs.
enum class TextOrigin { Pdf, Fonts, TextFile };

// How one run is carried out, beside what its configuration says it does.
struct RunOptions {
    int requestedCodePage = decode::kAutomaticCodePage;
    // The requested code page is the one the file before was read with, not one chosen for
    // this file: a text it cannot read cleanly is recognised afresh.
    bool codePageCarried = false;
    // Threads that may share the searching of one large file (see Classifier).
    unsigned workers = 1;
    decode::DecoderHost* host = nullptr;  // messages and the wait cursor; none when null
    // A formatted file written beside the input or to a path is left for
    // commitFormattedFiles(), which commits many at a fraction of the cost.
    bool commitLater = false;
    // A run whose stop is requested ends with Failure::Cancelled and leaves nothing
    // behind; it is asked now and then while reading, classifying and writing.
    std::stop_token stop;
    // Told now and then how much of the current input is done, as a share from 0 to 1.
    std::function<void(double share)> progress;
    // Also tell each line's fate (RunResult::explanation); a large text is then classified
    // on one thread.
    bool explain = false;
    // For formatText(): what the reader of the decoded text knew of its pages, when it
    // knew (RunExplanation::pages of an earlier run of the same input). Must outlive the run.
    const TextPages* pages = nullptr;
    // For formatText(): where the text came from (see TextOrigin); formatFile() knows it
    // by the input.
    TextOrigin textOrigin = TextOrigin::Fonts;
};

// Formats one input: a PDF (by its first bytes, or by its name: one that cannot be opened is
// damaged, never text) by its text layer, with
// neither the requested code page nor the result's code page touched; anything else as a
// text file. An input that cannot be read or converted, a search that fails, and
// anything thrown on the way (out of memory, no thread) write nothing and give "x" with
// the message; this never throws. Nor is anything written when the target is the input
// file itself (links followed), or when the formatted file would go beside an input that
// is no regular file (a pipe or a device).
RunResult formatFile(const RunSource& source, const run::RunTarget& target,
                     const RunConfiguration& configuration, const RunOptions& options = {});

// The same run for text that is already decoded: classify and split, then hand the
// elements to `elements`; nothing is written and no code page is chosen. The text is
// settled as RunOptions::textOrigin says. Never throws.
RunResult formatText(std::u16string text, engine::ElementList& elements,
                     const RunConfiguration& configuration, const RunOptions& options = {});

// Only the reading of a run: the input's text, decoded or taken from a PDF's pages as
// formatFile would classify it; a file of more than `inputLimit` bytes is refused as too
// large. Never throws.
RunResult readText(const RunSource& source, std::size_t inputLimit, const RunOptions& options,
                   std::u16string& text);

// Commits the formatted files the runs left uncommitted, together (see
// platform::AtomicFileWriter::commitTogether); a file that cannot be committed turns its run's "o"
// into "x" with the writer's message. Never throws.
void commitFormattedFiles(std::span<RunResult* const> results);

}  // namespace zunvelo::run
