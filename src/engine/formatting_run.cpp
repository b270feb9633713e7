#include "engine/formatting_run.h"

#include "decode/text_decoder.h"
#include "engine/classify.h"
#include "engine/sentence_split.h"

#include <optional>

namespace zunvelo {
namespace {

RunResult failed(RunResult::Failure failure, std::string reason, int codePage = 0) {
    RunResult result;
    result.mark = Mark::Failed;
    result.failure = failure;
    result.reason = std::move(reason);
    result.codePage = codePage;
    return result;
}

RunResult::Failure failureOf(const decode::DecodeStatus& status) {
    return status.kind == decode::DecodeStatus::Kind::NotSupported
               ? RunResult::Failure::NotSupported
               : RunResult::Failure::CannotRead;
}

OutputResult writeTo(const RunSource& source, const RunTarget& target, const ElementList& list,
                     OutputMode mode, OutputEncoding encoding) {
    if (const auto* explicitPath = std::get_if<std::filesystem::path>(&target))
        return WriteFormattedFileTo(*explicitPath, list, mode, encoding);
    if (ByteSink* const* sink = std::get_if<ByteSink*>(&target)) {
        OutputResult result;
        result.replaced = WriteFormattedBytes(list, mode, encoding, **sink);
        return result;
    }
    return WriteFormattedFile(source.path, list, mode, encoding);
}

}  // namespace

RunResult FormattingRun::FormatFile(const std::filesystem::path& path, const UseStates& uses,
                                    OutputMode mode, OutputEncoding encoding) {
    return Format(RunSource::file(path), BesideInput{}, uses, mode, encoding);
}

RunResult FormattingRun::Format(const RunSource& source, const RunTarget& target,
                                const UseStates& uses, OutputMode mode,
                                OutputEncoding encoding) {
    std::u16string text;
    decode::CTextDecoder decoder(m_host);
    const decode::DecodeStatus status =
        source.inMemory ? decoder.DecodeBytes(source.bytes, text, m_requestedCodePage)
                        : decoder.ReadTextFile(source.path, text, m_requestedCodePage);
    // The next file is asked for the code page this one was read with, as long as the
    // decoder got far enough to choose one.
    if (decoder.m_nCodePage != 0) m_requestedCodePage = decoder.m_nCodePage;
    const int codePage = decoder.m_nCodePage;

    // A file that could not be read or converted must not replace a good formatted file
    // with an empty one.
    if (!status.ok()) return failed(failureOf(status), status.reason, codePage);

    Classifier classifier(m_rules, uses, m_elements, m_currentLine);
    classifier.setWorkers(m_workers);
    std::optional<SearchError> searchError = classifier.ClassifyText(text);
    // The records now hold the text; giving the decoded copy back keeps the peak of a
    // large file at about twice its UTF-16 size instead of three times.
    std::u16string().swap(text);
    const bool splitsSentences = uses[static_cast<std::size_t>(ElementKind::Sentence)];
    if (!searchError && splitsSentences)
        searchError = SplitSentences(m_elements, m_rules.rule(ElementKind::Sentence));
    if (searchError)
        return failed(RunResult::Failure::SearchError, searchError->message, codePage);

    const OutputResult output = writeTo(source, target, m_elements, mode, encoding);
    RunResult result;
    result.codePage = codePage;
    result.replaced = output.replaced;
    result.outputPath = output.path;
    switch (output.status) {
    case OutputResult::Status::Written:
        break;
    case OutputResult::Status::NameTooLong:
        result.mark = Mark::Failed;
        result.failure = RunResult::Failure::NameTooLong;
        result.reason = std::string(kNameTooLongMessage);
        break;
    case OutputResult::Status::CannotWrite:
        result.mark = Mark::Failed;
        result.failure = RunResult::Failure::CannotWrite;
        result.reason = output.reason;
        break;
    }
    return result;
}

}  // namespace zunvelo
