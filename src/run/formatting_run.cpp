#include "run/formatting_run.h"

#include "decode/pdf_text_reader.h"
#include "decode/text_decoder.h"
#include "decode/wait_cursor.h"
#include "engine/atomic_file_writer.h"
#include "engine/classifier.h"
#include "engine/sentence_split.h"
#include "platform/file_calls.h"
#include "platform/whole_file.h"

#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <system_error>

namespace zunvelo {
namespace {

OutputResult writeTo(const RunSource& source, const RunTarget& target, const ElementList& list,
                     const RunOptions& options, FormattedName name) {
    const Commit commit = options.commitLater ? Commit::Later : Commit::Now;
    EncodingThreads threads;
    threads.workers = options.workers;
    if (const auto* explicitPath = std::get_if<std::filesystem::path>(&target))
        return writeFormattedFileTo(*explicitPath, list, options.mode, options.encoding, commit,
                                    threads);
    if (ByteSink* const* sink = std::get_if<ByteSink*>(&target)) {
        OutputResult result;
        result.replaced =
            writeFormattedBytes(list, options.mode, options.encoding, **sink, threads);
        return result;
    }
    return writeFormattedFile(source.path, list, options.mode, options.encoding, name, commit,
                              threads);
}

// The file a target names; none for a sink.
std::optional<std::filesystem::path> targetFile(const RunSource& source, const RunTarget& target,
                                                FormattedName name) {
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
std::optional<RunResult> refusedTarget(const RunSource& source, const RunTarget& target,
                                       FormattedName name) {
    if (source.inMemory) return std::nullopt;
    // A device or a pipe has no folder of the user's around it: '/dev/null.整形済' would
    // be a file nobody asked for.
    if (std::holds_alternative<BesideInput>(target) && isSpecialFile(source.path))
        return RunResult::failed(Failure::CannotWrite,
                                 "cannot write beside '" + platform::displayPath(source.path) +
                                     "': the formatted file goes only beside a regular file");
    const std::optional<std::filesystem::path> file = targetFile(source, target, name);
    if (file && platform::isSameFile(source.path, *file))
        return RunResult::failed(Failure::CannotWrite, "cannot write '" +
                                                           platform::displayPath(*file) +
                                                           "': the output would replace the input");
    return std::nullopt;
}

std::string namedReason(const RunSource& source, const std::string& reason) {
    return source.inMemory ? reason : platform::displayPath(source.path) + ": " + reason;
}

// Turns the input into text, from its text layer when it is a PDF. `pdf` tells which it
// was; `codePage` stays 0 for a PDF.
Outcome readInput(const RunSource& source, const RunOptions& options, std::u16string& text,
                  int& codePage, std::optional<decode::PdfPages>& pdf) {
    // One wait cursor for the whole reading, the file and its decoding alike.
    decode::WaitCursor waitCursor(options.host);
    // A PDF file stays on disk: poppler reads what it needs of it. The limit on inputs
    // holds for it all the same.
    if (!source.inMemory && decode::PdfTextReader::isPdfFile(source.path)) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(source.path, error);
        if (!error && size > options.inputLimit)
            return Outcome::fail(
                Failure::TooLarge,
                namedReason(source, "the file (" + std::to_string(size) +
                                        " bytes) is too large: the limit is " +
                                        std::to_string(options.inputLimit) + " bytes"));
        decode::PdfTextReader reader(options.host);
        Outcome outcome = reader.readFile(source.path, text, options.inputLimit);
        pdf = reader.pages();
        if (!outcome.ok()) outcome.reason = namedReason(source, outcome.reason);
        return outcome;
    }
    platform::FileBytes file;
    std::span<const std::byte> bytes = source.bytes;
    if (!source.inMemory) {
        file = platform::readWholeFile(source.path, options.inputLimit);
        if (!file.outcome.ok()) return std::move(file.outcome);
        bytes = file.bytes;
    }
    Outcome outcome;
    if (decode::PdfTextReader::isPdf(bytes)) {
        decode::PdfTextReader reader(options.host);
        outcome = reader.readBytes(bytes, text, options.inputLimit);
        pdf = reader.pages();
    } else {
        decode::TextDecoder decoder(options.host);
        decode::ConversionThreads threads;
        threads.workers = options.workers;
        decoder.setThreads(threads);
        outcome = decoder.decodeBytes(bytes, text, options.requestedCodePage);
        codePage = decoder.codePage();
    }
    if (!outcome.ok()) outcome.reason = namedReason(source, outcome.reason);
    return outcome;
}

// Classifies the decoded text and splits its sentences. The text is given back on the
// way: the records now hold it, and the peak of a large file stays at about twice its
// UTF-16 size instead of three times.
std::optional<RunResult> buildElements(std::u16string& text, const RuleSet& rules,
                                       const RunOptions& options, ElementList& elements) {
    Classifier classifier(rules, options.uses);
    classifier.setWorkers(options.workers);
    Classification classified = classifier.classifyText(text);
    std::u16string().swap(text);
    std::optional<SearchError> searchError = std::move(classified.error);
    const bool splitsSentences = options.uses[static_cast<std::size_t>(ElementKind::Sentence)];
    if (!searchError && splitsSentences)
        searchError = splitSentences(classified.elements, rules.rule(ElementKind::Sentence));
    if (searchError) return RunResult::failed(Failure::SearchError, searchError->message);
    elements = std::move(classified.elements);
    return std::nullopt;
}

RunResult run(const RunSource& source, const RunTarget& target, const RuleSet& rules,
              const RunOptions& options, int& codePage) {
    if (std::optional<RunResult> refused =
            refusedTarget(source, target, FormattedName::KeepExtension))
        return *refused;

    std::u16string text;
    std::optional<decode::PdfPages> pdf;
    const Outcome decoded = readInput(source, options, text, codePage, pdf);
    const FormattedName name = pdf ? FormattedName::TextExtension : FormattedName::KeepExtension;
    const auto failed = [&](Failure failure, std::string reason) {
        RunResult result = RunResult::failed(failure, std::move(reason), codePage);
        result.pdf = pdf;
        return result;
    };

    // A file that could not be read or converted must not replace a good formatted file
    // with an empty one.
    if (!decoded.ok()) return failed(decoded.failure, decoded.reason);
    // The formatted name of a PDF is another one, which may lead back to the input too.
    if (pdf) {
        if (std::optional<RunResult> refused = refusedTarget(source, target, name)) {
            refused->pdf = pdf;
            return *refused;
        }
    }

    ElementList elements;
    if (std::optional<RunResult> built = buildElements(text, rules, options, elements))
        return failed(built->failure, built->reason);
    if (ElementList* const* caller = std::get_if<ElementList*>(&target)) {
        **caller = std::move(elements);
        RunResult result;
        result.codePage = codePage;
        result.pdf = pdf;
        return result;
    }

    OutputResult output = writeTo(source, target, elements, options, name);
    RunResult result;
    result.uncommitted = std::move(output.uncommitted);
    result.failure = output.outcome.failure;
    result.reason = output.outcome.reason;
    result.codePage = codePage;
    result.replaced = output.replaced;
    result.outputPath = output.path;
    result.pdf = pdf;
    return result;
}

// Anything thrown on the way (out of memory, no thread) fails the one input.
template <typename Body>
RunResult guarded(const Body& body, const int& codePage) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return RunResult::failed(Failure::Unexpected, "out of memory", codePage);
    } catch (const std::exception& error) {
        return RunResult::failed(Failure::Unexpected, error.what(), codePage);
    }
}

}  // namespace

RunResult formatFile(const RunSource& source, const RunTarget& target, const RuleSet& rules,
                     const RunOptions& options) {
    int codePage = 0;
    return guarded([&] { return run(source, target, rules, options, codePage); }, codePage);
}

RunResult formatText(std::u16string text, ElementList& elements, const RuleSet& rules,
                     const RunOptions& options) {
    return guarded(
        [&] {
            if (std::optional<RunResult> failed = buildElements(text, rules, options, elements))
                return *failed;
            return RunResult{};
        },
        0);
}

void commitFormattedFiles(std::span<RunResult* const> results) {
    std::vector<AtomicFileWriter*> files;
    for (RunResult* result : results) {
        if (result->uncommitted) files.push_back(result->uncommitted.get());
    }
    AtomicFileWriter::commitTogether(files);
    for (RunResult* result : results) {
        if (!result->uncommitted) continue;
        const std::string& error = result->uncommitted->error();
        if (!error.empty()) {
            result->failure = Failure::CannotWrite;
            result->reason = cannotWriteReason(result->outputPath, error);
        }
        result->uncommitted.reset();
    }
}

}  // namespace zunvelo
