#include "app/preview_computation.h"

#include "app/message_text.h"
#include "app/pattern_compiler.h"
#include "decode/text_decoder.h"
#include "engine/output/cp932_encoder.h"
#include "run/formatting_run.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <span>

namespace zunvelo::app {
namespace {

class StringSink : public platform::ByteSink {
public:
    void write(const char* data, std::size_t size) override { bytes.append(data, size); }
    std::string bytes;
};

QString fromUtf8(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The cp932 file read back, and where in it the characters cp932 lacks stood. Every
// character is one character in the file too ('?' or its best fit), so the two texts
// walk in step.
void encodeAsFile(const run::RunConfiguration& run, const engine::ElementList& elements,
                  engine::NearestCharacters nearest, PreviewOutcome& outcome) {
    if (run.encoding == engine::OutputEncoding::Utf8) {
        outcome.fileText = outcome.unicodeText;
        return;
    }
    StringSink sink;
    outcome.replaced = writeFormattedBytes(elements, run.mode, engine::OutputEncoding::Cp932, sink,
                                           nullptr, {}, nearest)
                           .replaced;
    std::u16string decoded;
    decode::TextDecoder decoder;
    const auto* bytes = reinterpret_cast<const std::byte*>(sink.bytes.data());
    if (!decoder.decodeBytes(std::span(bytes, sink.bytes.size()), decoded, 932).ok()) {
        outcome.fileText = outcome.unicodeText;
        return;
    }
    outcome.fileText = QString::fromStdU16String(decoded);
    if (outcome.replaced == 0) return;
    const engine::Cp932Encoder& table = engine::Cp932Encoder::instance();
    const QString& original = outcome.unicodeText;
    qsizetype at = 0;
    for (qsizetype i = 0; i < original.size(); ++i, ++at) {
        const char16_t unit = original[i].unicode();
        if (table.encode(unit) != engine::Cp932Encoder::kUnrepresentable) continue;
        // A nearest character took its place; a mark is for what became '?'.
        if (at < outcome.fileText.size() && outcome.fileText[at] != u'?') continue;
        outcome.unencodable.push_back(at);
        if (U16_IS_LEAD(unit) && i + 1 < original.size() && original[i + 1].isLowSurrogate()) ++i;
    }
    if (at != outcome.fileText.size()) outcome.unencodable.clear();  // out of step: mark none
}

// The run of the source: a file is read (and decoded, or its text layer taken) by the run
// itself, and its text kept for the edits after it.
run::RunResult runSource(const PreviewJob& job, const run::RunConfiguration& run,
                         run::RunOptions options, engine::ElementList& elements) {
    options.explain = true;
    if (job.text) {
        // A PDF read before keeps its pages, which its joining goes by.
        options.pages = job.pages.get();
        return formatText(*job.text, elements, run, options);
    }
    options.requestedCodePage = job.codePage;
    return formatFile(run::RunSource::file(job.file), &elements, run, options);
}

}  // namespace

std::vector<PreviewLine> previewLines(const engine::LineFates& fates) {
    std::vector<PreviewLine> lines;
    for (const engine::LineFate& fate : fates) {
        if (fate.length == 0) continue;
        PreviewLine line{fate.offset, fate.length, fate.kind, fate.by, fate.element};
        line.joinsPrevious = line.element && !lines.empty() && lines.back().element == line.element;
        lines.push_back(line);
    }
    // A row ends its element when no later row goes into the same one; furniture set
    // after its element may stand between two rows of it.
    std::vector<bool> seen;
    for (auto row = lines.rbegin(); row != lines.rend(); ++row) {
        if (!row->element) continue;
        const std::size_t element = *row->element;
        if (seen.size() <= element) seen.resize(element + 1, false);
        row->endsElement = !seen[element];
        seen[element] = true;
    }
    return lines;
}

PreviewOutcome computePreview(const PreviewJob& job, const std::stop_token& stop) {
    PreviewOutcome outcome;
    outcome.generation = job.generation;
    outcome.sourceName = job.sourceName;
    try {
        // Compiled as the intake compiles them: the texts compiled last, then the boxes.
        run::RunConfiguration run =
            settings::runConfigurationWithoutRules(job.configuration, job.preferences);
        PatternCompiler& compiler = PatternCompiler::shared();
        compiler.compileOver(run.rules, job.configuration.patterns);
        outcome.patternErrors = compiler.compileOver(run.rules, job.boxTexts);

        // The Lines tab and the Result tab come from this one run.
        run::RunOptions options;
        options.stop = stop;
        // A file's run knows by what it reads; a text read before keeps what it was.
        options.textOrigin = job.textOrigin;
        engine::ElementList elements;
        run::RunResult result = runSource(job, run, options, elements);
        if (result.failure == platform::Failure::Cancelled || stop.stop_requested()) {
            outcome.cancelled = true;
            return outcome;
        }
        if (result.failure != platform::Failure::None) {
            outcome.failure = messageText(result.message);
            return outcome;
        }
        if (job.text) {
            outcome.text = job.text;
            outcome.pages = job.pages;
            outcome.textOrigin = job.textOrigin;
        } else {
            outcome.textOrigin = result.pdf ? run::TextOrigin::Pdf : run::TextOrigin::TextFile;
            outcome.text =
                std::make_shared<const std::u16string>(std::move(result.explanation->text));
            outcome.pages =
                std::make_shared<const run::TextPages>(std::move(result.explanation->pages));
        }
        outcome.lines = previewLines(result.explanation->lines);
        StringSink sink;
        writeFormattedBytes(elements, run.mode, engine::OutputEncoding::Utf8, sink, nullptr, {},
                            result.nearest);
        outcome.unicodeText = fromUtf8(sink.bytes);
        encodeAsFile(run, elements, result.nearest, outcome);
    } catch (const std::exception& error) {
        outcome.failure =
            messageText({.id = platform::MessageId::Unexpected, .detail = error.what()});
    }
    return outcome;
}

}  // namespace zunvelo::app
