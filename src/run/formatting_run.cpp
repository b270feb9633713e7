#include "run/formatting_run.h"

#include "decode/text_decoder.h"
#include "engine/classifier.h"
#include "engine/sentence_split.h"
#include "platform/file_calls.h"

#include <exception>
#include <new>
#include <optional>
#include <system_error>

namespace zunvelo {
namespace {

OutputResult writeTo(const RunSource& source, const RunTarget& target, const ElementList& list,
                     const RunOptions& options) {
    if (const auto* explicitPath = std::get_if<std::filesystem::path>(&target))
        return writeFormattedFileTo(*explicitPath, list, options.mode, options.encoding);
    if (ByteSink* const* sink = std::get_if<ByteSink*>(&target)) {
        OutputResult result;
        result.replaced = writeFormattedBytes(list, options.mode, options.encoding, **sink);
        return result;
    }
    return writeFormattedFile(source.path, list, options.mode, options.encoding);
}

// The file a target names; none for a sink.
std::optional<std::filesystem::path> targetFile(const RunSource& source, const RunTarget& target) {
    if (const auto* explicitPath = std::get_if<std::filesystem::path>(&target))
        return *explicitPath;
    if (std::holds_alternative<BesideInput>(target)) return formattedPath(source.path);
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
std::optional<RunResult> refusedTarget(const RunSource& source, const RunTarget& target) {
    if (source.inMemory) return std::nullopt;
    // A device or a pipe has no folder of the user's around it: '/dev/null.整形済' would
    // be a file nobody asked for.
    if (std::holds_alternative<BesideInput>(target) && isSpecialFile(source.path))
        return RunResult::failed(Failure::CannotWrite,
                                 "cannot write beside '" + platform::displayPath(source.path) +
                                     "': the formatted file goes only beside a regular file");
    const std::optional<std::filesystem::path> file = targetFile(source, target);
    if (file && platform::isSameFile(source.path, *file))
        return RunResult::failed(Failure::CannotWrite, "cannot write '" +
                                                           platform::displayPath(*file) +
                                                           "': the output would replace the input");
    return std::nullopt;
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
    if (std::optional<RunResult> refused = refusedTarget(source, target)) return *refused;

    std::u16string text;
    decode::TextDecoder decoder(options.host);
    const Outcome decoded = source.inMemory
                                ? decoder.decodeBytes(source.bytes, text, options.requestedCodePage)
                                : decoder.readTextFile(source.path, text, options.requestedCodePage,
                                                       options.inputLimit);
    codePage = decoder.codePage();

    // A file that could not be read or converted must not replace a good formatted file
    // with an empty one.
    if (!decoded.ok()) return RunResult::failed(decoded.failure, decoded.reason, codePage);

    ElementList elements;
    if (std::optional<RunResult> failed = buildElements(text, rules, options, elements))
        return RunResult::failed(failed->failure, failed->reason, codePage);
    if (ElementList* const* caller = std::get_if<ElementList*>(&target)) {
        **caller = std::move(elements);
        RunResult result;
        result.codePage = codePage;
        return result;
    }

    const OutputResult output = writeTo(source, target, elements, options);
    RunResult result;
    result.failure = output.outcome.failure;
    result.reason = output.outcome.reason;
    result.codePage = codePage;
    result.replaced = output.replaced;
    result.outputPath = output.path;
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

}  // namespace zunvelo
