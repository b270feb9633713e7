#include "run/formatting_run.h"

#include "decode/pdf_text_reader.h"
#include "decode/text_decoder.h"
#include "decode/wait_cursor.h"
#include "engine/classify/classifier.h"
#include "engine/classify/list_growth.h"
#include "engine/classify/sentence_split.h"
#include "engine/reflow/hunspell_word_check.h"
#include "engine/stop_check.h"
#include "platform/atomic_file_writer.h"
#include "platform/file_calls.h"
#include "platform/whole_file.h"

#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <system_error>
#include <type_traits>
#include <vector>

namespace zunvelo::run {
namespace {

// The share of a file's run that each step takes, roughly as a large file spends its
// time; the progress hook hears the steps one after another.
struct RunStep {
    double begin;
    double end;
};
struct RunSteps {
    RunStep read;
    RunStep decode;  // for a PDF, getting the text of its pages
    RunStep classify;
    RunStep split;
    RunStep write;
};
constexpr RunSteps kTextSteps{{0, 0.1}, {0.1, 0.2}, {0.2, 0.8}, {0.8, 0.85}, {0.85, 1}};
constexpr RunSteps kPdfSteps{{0, 0.1}, {0.1, 0.8}, {0.8, 0.95}, {0.95, 0.97}, {0.97, 1}};

// Without a stop to ask for or a hook to tell, the loops run without any check at all.
std::optional<engine::StopCheck> stopCheckFor(const RunOptions& options) {
    if (!options.stop.stop_possible() && !options.progress) return std::nullopt;
    return engine::StopCheck(options.stop, &options.progress);
}

std::optional<engine::StopCheck> stepOf(const std::optional<engine::StopCheck>& check,
                                        RunStep step) {
    if (!check) return std::nullopt;
    return check->step(step.begin, step.end);
}

const engine::StopCheck* pointerTo(const std::optional<engine::StopCheck>& check) {
    return check ? &*check : nullptr;
}

// Asks for a stop and tells that `step` is done.
void endStep(const std::optional<engine::StopCheck>& check, RunStep step) {
    if (check) check->step(step.begin, step.end).check(1);
}

// What of the configuration depends on where the text came from, settled for it.
struct Settled {
    engine::ReflowOptions reflow;
    engine::NearestCharacters nearest = engine::NearestCharacters::Off;
};

Settled settledFor(const RunConfiguration& configuration, TextOrigin origin) {
    const bool fromFonts = origin != TextOrigin::TextFile;
    Settled settled;
    if (origin == TextOrigin::Pdf) {
        settled.reflow = configuration.pdfReflow;
        // The switch is one for all inputs: a PDF's own options follow the user's word on it.
        if (!settled.reflow.joinJapaneseSpaces)
            settled.reflow.joinJapaneseSpaces =
                configuration.reflow.joinJapaneseSpaces.value_or(true);
    } else {
        settled.reflow = configuration.reflow;
        // Latin words took the spaces out before the switch was one of its own.
        if (!settled.reflow.joinJapaneseSpaces)
            settled.reflow.joinJapaneseSpaces = fromFonts || settled.reflow.latinWords;
    }
    settled.nearest = configuration.nearestCharacters.value_or(fromFonts)
                          ? engine::NearestCharacters::On
                          : engine::NearestCharacters::Off;
    return settled;
}

engine::OutputResult writeTo(const RunSource& source, const run::RunTarget& target,
                             const engine::ElementList& list, const RunConfiguration& configuration,
                             engine::NearestCharacters nearest, const RunOptions& options,
                             engine::FormattedName name, const engine::StopCheck* check) {
    const engine::OutputMode mode = configuration.mode;
    const engine::OutputEncoding encoding = configuration.encoding;
    const engine::Commit commit = options.commitLater ? engine::Commit::Later : engine::Commit::Now;
    engine::EncodingThreads threads;
    threads.workers = options.workers;
    if (const auto* explicitPath = std::get_if<std::filesystem::path>(&target))
        return writeFormattedFileTo(*explicitPath, list, mode, encoding, commit, check, threads,
                                    nearest);
    if (platform::ByteSink* const* sink = std::get_if<platform::ByteSink*>(&target)) {
        engine::OutputResult result;
        result.characters =
            writeFormattedBytes(list, mode, encoding, **sink, check, threads, nearest);
        if (check != nullptr) check->check(1);
        return result;
    }
    return writeFormattedFile(source.path, list, mode, encoding, name, commit, check, threads,
                              nearest);
}

// The file a target names; none for a sink.
std::optional<std::filesystem::path> targetFile(const RunSource& source,
                                                const run::RunTarget& target,
                                                engine::FormattedName name) {
    if (const auto* explicitPath = std::get_if<std::filesystem::path>(&target))
        return *explicitPath;
    if (std::holds_alternative<BesideInput>(target)) return formattedPath(source.path, name);
    return std::nullopt;
}

// A missing input or a folder is left to the reading, which names the system's reason.
bool isSpecialFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

// Why the file's target cannot be written whatever the input holds; nothing when it can.
std::optional<RunResult> refusedTarget(const RunSource& source, const run::RunTarget& target,
                                       engine::FormattedName name) {
    if (source.inMemory) return std::nullopt;
    // A device or a pipe has no folder of the user's around it: '/dev/null.整形済' would
    // be a file nobody asked for.
    if (std::holds_alternative<BesideInput>(target) && isSpecialFile(source.path))
        return RunResult::failed(platform::Failure::CannotWrite,
                                 {.id = platform::MessageId::BesideSpecialFile,
                                  .file = platform::displayPath(source.path)});
    const std::optional<std::filesystem::path> file = targetFile(source, target, name);
    if (file && platform::isSameFile(source.path, *file))
        return RunResult::failed(
            platform::Failure::CannotWrite,
            {.id = platform::MessageId::OutputIsInput, .file = platform::displayPath(*file)});
    return std::nullopt;
}

// The reader and the decoder leave the file to the run, which knows whether it has a name.
void nameFile(const RunSource& source, platform::Outcome& outcome) {
    if (!outcome.ok() && !source.inMemory)
        outcome.message.file = platform::displayPath(source.path);
}

// A PDF is asked for a stop, and tells its progress, page by page.
void tellPages(decode::PdfTextReader& reader, const std::optional<engine::StopCheck>& check) {
    if (!check) return;
    reader.setPageHook(
        [step = check->step(kPdfSteps.decode.begin, kPdfSteps.decode.end)](int done, int count) {
            step.check(static_cast<double>(done) / static_cast<double>(count));
        });
}

// A file named as a PDF is one, whatever its first bytes say: one whose header is damaged
// must not be read as text and written under the name of a PDF.
bool isNamedPdf(const std::filesystem::path& path) {
    const std::filesystem::path::string_type extension = path.extension().native();
    constexpr std::string_view kPdf = ".pdf";
    if (extension.size() != kPdf.size()) return false;
    for (std::size_t i = 0; i < kPdf.size(); ++i) {
        // Lower case for the ASCII letters; the full stop is itself either way.
        using Unit = std::make_unsigned_t<std::filesystem::path::value_type>;
        const unsigned c = static_cast<Unit>(extension[i]);
        if ((c >= 'A' && c <= 'Z' ? c + 32 : c) != static_cast<unsigned char>(kPdf[i]))
            return false;
    }
    return true;
}

bool leaveForPdfReader(std::span<const std::byte>) { return true; }

void keepPages(const decode::PdfTextReader& reader, TextPages& pages) {
    pages.starts = reader.pageStarts();
    pages.lines.clear();
    pages.lines.reserve(reader.lineFacts().size());
    for (const decode::PdfLineFacts& line : reader.lineFacts())
        pages.lines.push_back({line.role, line.startsBlock});
}

// Turns the input into text, from its text layer when it is a PDF. `pdf` tells which it
// was; `codePage` stays 0 for a PDF.
platform::Outcome readInput(const RunSource& source, const RunOptions& options,
                            std::size_t inputLimit, std::u16string& text, int& codePage,
                            bool& recognisedAfresh, std::optional<decode::PdfPages>& pdf,
                            const std::optional<engine::StopCheck>& check, TextPages& pages) {
    // One wait cursor for the whole reading, the file and its decoding alike.
    decode::WaitCursor waitCursor(options.host);
    platform::FileBytes file;
    std::span<const std::byte> bytes = source.bytes;
    if (!source.inMemory) {
        // A PDF file stays on disk: poppler reads what it needs of it. Its first bytes tell,
        // read with the rest of any other file. The limit on inputs holds for it all the
        // same: the reading refuses a larger file first.
        const bool namedPdf = isNamedPdf(source.path);
        file = platform::readWholeFile(
            source.path, inputLimit,
            {decode::kPdfHeadBytes, namedPdf ? &leaveForPdfReader : &decode::PdfTextReader::isPdf},
            options.workers);
        if (!file.outcome.ok()) return std::move(file.outcome);
        if (file.leftOnDisk) {
            decode::PdfTextReader reader(options.host);
            reader.setThreads(options.workers);
            tellPages(reader, check);
            platform::Outcome outcome = reader.readFile(source.path, text, inputLimit);
            pdf = reader.pages();
            keepPages(reader, pages);
            nameFile(source, outcome);
            endStep(check, kPdfSteps.decode);
            return outcome;
        }
        bytes = file.bytes;
    }
    endStep(check, kTextSteps.read);
    platform::Outcome outcome;
    if (decode::PdfTextReader::isPdf(bytes) || isNamedPdf(source.path)) {
        decode::PdfTextReader reader(options.host);
        reader.setThreads(options.workers);
        tellPages(reader, check);
        outcome = reader.readBytes(bytes, text, inputLimit);
        pdf = reader.pages();
        keepPages(reader, pages);
    } else {
        decode::TextDecoder decoder(options.host);
        decode::ConversionThreads threads;
        threads.workers = options.workers;
        decoder.setThreads(threads);
        decoder.setCarriedCodePage(options.codePageCarried);
        outcome = decoder.decodeBytes(bytes, text, options.requestedCodePage);
        codePage = decoder.codePage();
        recognisedAfresh = decoder.recognisedAfresh();
    }
    nameFile(source, outcome);
    endStep(check, pdf ? kPdfSteps.decode : kTextSteps.decode);
    return outcome;
}

// Classifies the decoded text and splits its sentences. The text is given back on the
// way: the records now hold it, and the peak of a large file stays at about twice its
// UTF-16 size instead of three times. Explaining keeps it, for the fates to point into.
std::optional<RunResult> buildElements(std::u16string& text, const RunConfiguration& configuration,
                                       const engine::ReflowOptions& reflow,
                                       const RunOptions& options, engine::ElementList& elements,
                                       std::optional<RunExplanation>& explanation,
                                       const std::optional<engine::StopCheck>& check,
                                       RunStep classifyStep, RunStep splitStep,
                                       const TextPages& pages) {
    const std::optional<engine::StopCheck> classifyCheck = stepOf(check, classifyStep);
    const std::optional<engine::StopCheck> splitCheck = stepOf(check, splitStep);
    engine::LineFates fates;
    engine::LineFates* const kept = options.explain ? &fates : nullptr;
    engine::Classifier classifier(configuration.rules, configuration.uses);
    classifier.setWorkers(options.workers);
    classifier.setStopCheck(pointerTo(classifyCheck));
    classifier.setReflow(reflow,
                         reflow.latinWords ? &engine::HunspellWordCheck::installed() : nullptr,
                         pages.starts);
    // The page's facts are part of reflowing: with both options off a PDF's lines join
    // plainly, as they always did.
    if (reflow.keepParagraphs || reflow.latinWords) classifier.setPageFacts(pages.lines);
    classifier.setFates(kept);
    engine::Classification classified = classifier.classifyText(text);
    endStep(check, classifyStep);
    if (options.explain)
        explanation.emplace();
    else
        std::u16string().swap(text);
    std::optional<engine::SearchError> searchError = std::move(classified.error);
    const bool splitsSentences =
        configuration.uses[static_cast<std::size_t>(engine::ElementKind::Sentence)];
    if (!searchError && splitsSentences)
        searchError = splitSentences(classified.elements,
                                     configuration.rules.rule(engine::ElementKind::Sentence),
                                     pointerTo(splitCheck), kept, options.workers);
    if (searchError)
        return RunResult::failed(platform::Failure::SearchError, std::move(searchError->message));
    endStep(check, splitStep);
    elements = std::move(classified.elements);
    if (explanation) {
        explanation->text = std::move(text);
        explanation->lines = std::move(fates);
        explanation->pages = pages;
    }
    return std::nullopt;
}

RunResult run(const RunSource& source, const run::RunTarget& target,
              const RunConfiguration& configuration, const RunOptions& options, int& codePage,
              bool& recognisedAfresh) {
    if (std::optional<RunResult> refused =
            refusedTarget(source, target, engine::FormattedName::KeepExtension))
        return *refused;

    const std::optional<engine::StopCheck> check = stopCheckFor(options);
    if (check) check->check(0);
    std::u16string text;
    std::optional<decode::PdfPages> pdf;
    TextPages pages;
    const platform::Outcome decoded = readInput(source, options, configuration.inputLimit, text,
                                                codePage, recognisedAfresh, pdf, check, pages);
    const engine::FormattedName name =
        pdf ? engine::FormattedName::TextExtension : engine::FormattedName::KeepExtension;
    const RunSteps& steps = pdf ? kPdfSteps : kTextSteps;
    const Settled settled = settledFor(configuration, pdf ? TextOrigin::Pdf : TextOrigin::TextFile);
    const auto failed = [&](platform::Failure failure, platform::Message message) {
        RunResult result = RunResult::failed(failure, std::move(message), codePage);
        result.pdf = pdf;
        return result;
    };

    // A file that could not be read or converted must not replace a good formatted file
    // with an empty one.
    if (!decoded.ok()) return failed(decoded.failure, decoded.message);
    // The formatted name of a PDF is another one, which may lead back to the input too.
    if (pdf) {
        if (std::optional<RunResult> refused = refusedTarget(source, target, name)) {
            refused->pdf = pdf;
            return *refused;
        }
    }

    engine::ElementList elements;
    std::optional<RunExplanation> explanation;
    if (std::optional<RunResult> built =
            buildElements(text, configuration, settled.reflow, options, elements, explanation,
                          check, steps.classify, steps.split, pages))
        return failed(built->failure, std::move(built->message));
    if (engine::ElementList* const* caller = std::get_if<engine::ElementList*>(&target)) {
        endStep(check, steps.write);
        **caller = std::move(elements);
        RunResult result;
        result.codePage = codePage;
        result.pdf = pdf;
        result.nearest = settled.nearest;
        result.explanation = std::move(explanation);
        return result;
    }

    const std::optional<engine::StopCheck> writeCheck = stepOf(check, steps.write);
    engine::OutputResult output = writeTo(source, target, elements, configuration, settled.nearest,
                                          options, name, pointerTo(writeCheck));
    engine::releaseList(elements, options.workers);
    RunResult result;
    result.nearest = settled.nearest;
    result.explanation = std::move(explanation);
    result.uncommitted = std::move(output.uncommitted);
    result.failure = output.outcome.failure;
    result.message = std::move(output.outcome.message);
    result.codePage = codePage;
    result.characters = std::move(output.characters);
    result.outputPath = output.path;
    result.notice = std::move(output.notice);
    result.pdf = pdf;
    return result;
}

// Anything thrown on the way (out of memory, no thread) fails the one input; a stop
// asked for ends it as cancelled, with no code page to carry on to the next file.
template <typename Body>
RunResult guarded(const Body& body, const int& codePage) {
    try {
        return body();
    } catch (const engine::StopRequested&) {
        return RunResult::failed(platform::Failure::Cancelled,
                                 {.id = platform::MessageId::Cancelled});
    } catch (const std::bad_alloc&) {
        return RunResult::failed(platform::Failure::Unexpected,
                                 {.id = platform::MessageId::OutOfMemory}, codePage);
    } catch (const std::exception& error) {
        return RunResult::failed(platform::Failure::Unexpected,
                                 {.id = platform::MessageId::Unexpected, .detail = error.what()},
                                 codePage);
    }
}

}  // namespace

RunResult formatFile(const RunSource& source, const run::RunTarget& target,
                     const RunConfiguration& configuration, const RunOptions& options) {
    int codePage = 0;
    bool recognisedAfresh = false;
    RunResult result = guarded(
        [&] { return run(source, target, configuration, options, codePage, recognisedAfresh); },
        codePage);
    result.recognisedAfresh = recognisedAfresh && result.codePage != 0;
    return result;
}

RunResult formatText(std::u16string text, engine::ElementList& elements,
                     const RunConfiguration& configuration, const RunOptions& options) {
    return guarded(
        [&] {
            const Settled settled = settledFor(configuration, options.textOrigin);
            const std::optional<engine::StopCheck> check = stopCheckFor(options);
            if (check) check->check(0);
            RunResult result;
            const TextPages none;
            if (std::optional<RunResult> failed = buildElements(
                    text, configuration, settled.reflow, options, elements, result.explanation,
                    check, {0, 0.8}, {0.8, 1}, options.pages ? *options.pages : none))
                return *failed;
            result.nearest = settled.nearest;
            return result;
        },
        0);
}

RunResult readText(const RunSource& source, std::size_t inputLimit, const RunOptions& options,
                   std::u16string& text) {
    int codePage = 0;
    return guarded(
        [&] {
            const std::optional<engine::StopCheck> check = stopCheckFor(options);
            std::optional<decode::PdfPages> pdf;
            TextPages pages;
            bool recognisedAfresh = false;
            const platform::Outcome read = readInput(source, options, inputLimit, text, codePage,
                                                     recognisedAfresh, pdf, check, pages);
            RunResult result = RunResult::failed(read.failure, read.message, codePage);
            result.pdf = pdf;
            return result;
        },
        codePage);
}

void commitFormattedFiles(std::span<RunResult* const> results) {
    std::vector<platform::AtomicFileWriter*> files;
    for (RunResult* result : results) {
        if (result->uncommitted) files.push_back(result->uncommitted.get());
    }
    platform::AtomicFileWriter::commitTogether(files);
    for (RunResult* result : results) {
        if (!result->uncommitted) continue;
        const platform::Message& error = result->uncommitted->error();
        if (!error.empty()) {
            result->failure = platform::Failure::CannotWrite;
            result->message = error;
        }
        result->uncommitted.reset();
    }
}

}  // namespace zunvelo::run
