#include "app/preview_computation.h"

#include "app/pattern_compiler.h"
#include "decode/pdf_text_reader.h"
#include "decode/text_decoder.h"
#include "engine/classify/classifier.h"
#include "engine/output/cp932_encoder.h"
#include "run/formatting_run.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <span>

namespace zunvelo::app {
namespace {

class StringSink : public ByteSink {
public:
    void write(const char* data, std::size_t size) override { bytes.append(data, size); }
    std::string bytes;
};

bool isLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

std::optional<ElementKind> kindOfTag(std::u16string_view tag) {
    if (tag.empty()) return std::nullopt;
    for (std::size_t k = 0; k < kClassifyingKindCount; ++k) {
        if (kElementKinds[k].tag == tag) return kElementKinds[k].kind;
    }
    return std::nullopt;
}

// Each line classified on its own by the very classifier a run uses, so the kinds are
// the run's; which lines join follows from them as it does in the run: lines no rule
// takes join, a Paragraph line joins them and ends the element, any other kind stands
// alone.
bool markLines(std::u16string_view text, const RuleSet& rules, const UseStates& uses,
               std::vector<PreviewLine>& lines, const std::stop_token& stop) {
    Classifier classifier(rules, uses);
    std::size_t pos = 0;
    bool open = false;  // an element of joined lines is open
    while (pos < text.size()) {
        if (isLineBreak(text[pos])) {
            ++pos;
            continue;
        }
        std::size_t end = pos + 1;
        while (end < text.size() && !isLineBreak(text[end])) ++end;
        if ((lines.size() & 0xFF) == 0 && stop.stop_requested()) return false;
        const Classification classified = classifier.classifyText(text.substr(pos, end - pos));
        if (classified.error) return true;  // the run itself reports the failed search
        PreviewLine line{pos, end - pos, kindOfTag(classified.elements.front().tag)};
        const bool joins = !line.kind || line.kind == ElementKind::Paragraph;
        if (!joins && open) lines.back().endsElement = true;
        line.joinsPrevious = joins && open;
        line.endsElement = line.kind.has_value();
        open = !line.kind;
        lines.push_back(line);
        pos = end;
    }
    if (!lines.empty()) lines.back().endsElement = true;
    return true;
}

QString fromUtf8(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The cp932 file read back, and where in it the characters cp932 lacks stood. Every
// character is one character in the file too ('?' or its best fit), so the two texts
// walk in step.
void encodeAsFile(const PreviewJob& job, const ElementList& elements, NearestCharacters nearest,
                  PreviewOutcome& outcome) {
    if (job.encoding == OutputEncoding::Utf8) {
        outcome.fileText = outcome.unicodeText;
        return;
    }
    StringSink sink;
    outcome.replaced =
        writeFormattedBytes(elements, job.mode, OutputEncoding::Cp932, sink, nullptr, {}, nearest)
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
    const Cp932Encoder& table = Cp932Encoder::instance();
    const QString& original = outcome.unicodeText;
    qsizetype at = 0;
    for (qsizetype i = 0; i < original.size(); ++i, ++at) {
        const char16_t unit = original[i].unicode();
        if (table.encode(unit) != Cp932Encoder::kUnrepresentable) continue;
        // A nearest character took its place; a mark is for what became '?'.
        if (at < outcome.fileText.size() && outcome.fileText[at] != u'?') continue;
        outcome.unencodable.push_back(at);
        if (U16_IS_LEAD(unit) && i + 1 < original.size() && original[i + 1].isLowSurrogate()) ++i;
    }
    if (at != outcome.fileText.size()) outcome.unencodable.clear();  // out of step: mark none
}

std::shared_ptr<const std::u16string> readSource(const PreviewJob& job, QString& failure) {
    if (job.text) return job.text;
    auto text = std::make_shared<std::u16string>();
    const Outcome read =
        decode::PdfTextReader::isPdfFile(job.file)
            ? decode::PdfTextReader().readFile(job.file, *text, platform::defaultInputLimit())
            : decode::TextDecoder().readTextFile(job.file, *text, job.codePage);
    if (!read.ok()) {
        failure = QString::fromStdString(read.reason);
        return nullptr;
    }
    return text;
}

}  // namespace

PreviewOutcome computePreview(const PreviewJob& job, std::stop_token stop) {
    PreviewOutcome outcome;
    outcome.generation = job.generation;
    outcome.sourceName = job.sourceName;
    try {
        RuleSet rules;
        PatternCompiler& compiler = PatternCompiler::shared();
        compiler.compileOver(rules, job.compiledTexts);
        outcome.patternErrors = compiler.compileOver(rules, job.boxTexts);

        outcome.text = readSource(job, outcome.failure);
        if (!outcome.text) return outcome;
        if (!markLines(*outcome.text, rules, job.uses, outcome.lines, stop)) {
            outcome.cancelled = true;
            return outcome;
        }

        RunOptions options;
        options.uses = job.uses;
        options.mode = job.mode;
        options.reflow = job.reflow;
        options.encoding = job.encoding;
        options.nearestCharacters = job.nearestCharacters;
        options.stop = stop;
        // Pasted text and a PDF's text come from fonts; a text file keeps its characters.
        const bool fromFonts = job.text || decode::PdfTextReader::isPdfFile(job.file);
        options = settleForInput(options, fromFonts ? TextOrigin::Fonts : TextOrigin::TextFile);
        ElementList elements;
        const RunResult result = formatText(*outcome.text, elements, rules, options);
        if (result.failure == Failure::Cancelled || stop.stop_requested()) {
            outcome.cancelled = true;
            return outcome;
        }
        if (result.failure != Failure::None) {
            outcome.failure = QString::fromStdString(result.reason);
            return outcome;
        }
        StringSink sink;
        writeFormattedBytes(elements, job.mode, OutputEncoding::Utf8, sink, nullptr, {},
                            result.nearest);
        outcome.unicodeText = fromUtf8(sink.bytes);
        encodeAsFile(job, elements, result.nearest, outcome);
    } catch (const std::exception& error) {
        outcome.failure = QString::fromUtf8(error.what());
    }
    return outcome;
}

}  // namespace zunvelo::app
