#include "app/preview_computation.h"

#include "app/message_text.h"
#include "app/pattern_compiler.h"
#include "decode/text_decoder.h"
#include "engine/output/cp932_encoder.h"
#include "engine/output/nearest_characters.h"
#include "engine/stop_check.h"
#include "run/formatting_run.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <span>
#include <thread>

namespace zunvelo::app {
namespace {

class StringSink : public platform::ByteSink {
public:
    void write(const char* data, std::size_t size) override { bytes.append(data, size); }
    std::string bytes;
};

// Only counts: the whole formatted file is encoded to know what it loses, not kept.
class DiscardingSink : public platform::ByteSink {
public:
    void write(const char*, std::size_t) override {}
};

QString fromUtf8(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Encoding a large result is shared by a few threads, as zunvelo-cli does by default.
engine::EncodingThreads encodingThreads() {
    return {std::clamp(std::thread::hardware_concurrency(), 1u, 4u)};
}

// The records the view shows the beginning of: enough for kMostShownUnits characters even
// where every two units of the text become one '?' in the file. The last may be cut, never
// inside a character or between a character and its marks.
engine::ElementList shownRecords(const engine::ElementList& elements, engine::OutputMode mode,
                                 bool& cut) {
    constexpr std::size_t kEnough = 2 * static_cast<std::size_t>(kMostShownUnits) + 16;
    engine::ElementList shown;
    std::size_t units = 0;
    for (const engine::ElementRecord& record : elements) {
        if (units >= kEnough) {
            cut = true;
            return shown;
        }
        units += (mode == engine::OutputMode::Extended ? tagOf(record).size() + 1 : 0) + 1;
        const std::size_t room = kEnough - std::min(kEnough, units);
        if (record.text.size() <= room) {
            units += record.text.size();
            shown.push_back(record);
            continue;
        }
        std::size_t end = room;
        if (end > 0 && U16_IS_LEAD(record.text[end - 1]) && U16_IS_TRAIL(record.text[end])) ++end;
        end = engine::NearestRewriter::keepMarksWithBase(record.text, end, record.text.size());
        shown.push_back({record.kind, record.text.substr(0, end)});
        units = kEnough;
        cut = end < record.text.size();
    }
    return shown;
}

// The file's CR LF as the view's line ends, and the lost characters' places with them.
void showInView(const QString& text, const std::vector<qsizetype>& marks, PreviewOutcome& outcome) {
    QString& shown = outcome.shownText;
    shown.reserve(std::min(text.size(), kMostShownUnits));
    auto mark = marks.begin();
    qsizetype i = 0;
    for (; i < text.size() && shown.size() < kMostShownUnits; ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        if (mark != marks.end() && *mark == i) {
            if (outcome.shownLost.size() < kMostMarks) outcome.shownLost.push_back(shown.size());
            ++mark;
        }
        shown.append(text[i]);
    }
    if (i == text.size()) return;
    outcome.shownOnly = true;
    if (shown.back().isHighSurrogate()) shown.chop(1);  // no half of a character at the end
}

// The beginning of the file read back, and where in it the characters the code page
// lacks stood. Every character is one character in the file too ('?' or its best fit),
// so the two texts walk in step.
void encodeShown(const run::RunConfiguration& run, const engine::ElementList& shown,
                 engine::NearestCharacters nearest, PreviewOutcome& outcome) {
    StringSink unicode;
    writeFormattedBytes(shown, run.mode, engine::OutputEncoding::Utf8, unicode, nullptr, {},
                        nearest);
    const QString original = fromUtf8(unicode.bytes);
    if (run.encoding == engine::OutputEncoding::Utf8) {
        showInView(original, {}, outcome);
        return;
    }
    StringSink sink;
    outcome.replaced = writeFormattedBytes(shown, run.mode, engine::OutputEncoding::Cp932, sink,
                                           nullptr, {}, nearest)
                           .replaced;
    std::u16string decoded;
    decode::TextDecoder decoder;
    const auto* bytes = reinterpret_cast<const std::byte*>(sink.bytes.data());
    if (!decoder.decodeBytes(std::span(bytes, sink.bytes.size()), decoded, 932).ok()) {
        showInView(original, {}, outcome);
        return;
    }
    const QString fileText = QString::fromStdU16String(decoded);
    std::vector<qsizetype> lost;
    if (outcome.replaced > 0) {
        const engine::Cp932Encoder& table = engine::Cp932Encoder::instance();
        qsizetype at = 0;
        for (qsizetype i = 0; i < original.size(); ++i, ++at) {
            const char16_t unit = original[i].unicode();
            if (table.encode(unit) != engine::Cp932Encoder::kUnrepresentable) continue;
            // A nearest character took its place; a mark is for what became '?'.
            if (at < fileText.size() && fileText[at] != u'?') continue;
            lost.push_back(at);
            if (U16_IS_LEAD(unit) && i + 1 < original.size() && original[i + 1].isLowSurrogate())
                ++i;
        }
        if (at != fileText.size()) lost.clear();  // out of step: mark none
    }
    showInView(fileText, lost, outcome);
}

// What the view shows of the file and what the whole file loses. Only the beginning is
// shown, so only the beginning is encoded twice and read back; the rest is only counted.
void describeFile(const run::RunConfiguration& run, const engine::ElementList& elements,
                  engine::NearestCharacters nearest, const std::stop_token& stop,
                  PreviewOutcome& outcome) {
    bool cut = false;
    const engine::ElementList shown = shownRecords(elements, run.mode, cut);
    encodeShown(run, shown, nearest, outcome);
    outcome.shownOnly = outcome.shownOnly || cut;
    if (!cut || run.encoding != engine::OutputEncoding::Cp932) return;
    DiscardingSink counted;
    const engine::StopCheck check(stop, nullptr);
    outcome.replaced = writeFormattedBytes(elements, run.mode, engine::OutputEncoding::Cp932,
                                           counted, &check, encodingThreads(), nearest)
                           .replaced;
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
    // Reserved whole: a large text's rows would otherwise grow past twice their size.
    lines.reserve(static_cast<std::size_t>(std::ranges::count_if(
        fates, [](const engine::LineFate& fate) { return fate.length != 0; })));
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
        engine::LineFates().swap(result.explanation->lines);  // the rows hold what the view needs
        if (stop.stop_requested()) {
            outcome.cancelled = true;
            return outcome;
        }
        describeFile(run, elements, result.nearest, stop, outcome);
        outcome.formatted = {std::make_shared<const engine::ElementList>(std::move(elements)),
                             run.mode, result.nearest};
    } catch (const engine::StopRequested&) {
        outcome.cancelled = true;
    } catch (const std::exception& error) {
        outcome.failure =
            messageText({.id = platform::MessageId::Unexpected, .detail = error.what()});
    }
    return outcome;
}

QString FormattedRecords::text() const {
    if (!elements) return {};
    StringSink sink;
    writeFormattedBytes(*elements, mode, engine::OutputEncoding::Utf8, sink, nullptr,
                        encodingThreads(), nearest);
    return fromUtf8(sink.bytes);
}

std::size_t FormattedRecords::units() const {
    std::size_t units = 0;
    if (elements)
        for (const engine::ElementRecord& record : *elements) units += record.text.size() + 2;
    return units;
}

}  // namespace zunvelo::app
