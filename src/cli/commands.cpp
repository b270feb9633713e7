#include "cli/commands.h"

#include "cli/checked_output.h"
#include "cli/explanation_json.h"
#include "cli/guarded_run.h"
#include "cli/input_budget.h"
#include "cli/json_record.h"
#include "cli/line_reader.h"
#include "cli/message_text.h"
#include "cli/ordered_batch.h"
#include "cli/ordered_stream.h"
#include "cli/progress_line.h"
#include "cli/report.h"
#include "cli/run_failure.h"
#include "cli/stderr_host.h"
#include "cli/stream_sink.h"
#include "decode/pdf_text_reader.h"
#include "decode/text_decoder.h"
#include "platform/atomic_file_writer.h"
#include "platform/console.h"
#include "platform/interrupt_watch.h"
#include "platform/whole_file.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>
#include <variant>
#include <vector>

namespace zunvelo::cli {
namespace {

namespace fs = std::filesystem;

bool isStandardStream(const fs::path& path) { return path == kStandardStream; }

std::size_t inputLimit(const CliOptions& options) {
    return options.inputLimit.value_or(platform::defaultInputLimit());
}

// Standard input is read once, before the batch starts, by the calling thread.
std::optional<platform::FileBytes> readStandardInputIfNamed(const CliOptions& options) {
    for (const fs::path& file : options.files)
        if (isStandardStream(file))
            return platform::readWholeStream(stdin, "standard input", inputLimit(options));
    return std::nullopt;
}

// Where the formatted bytes of the one file go when -o is given.
class ExplicitTarget {
public:
    explicit ExplicitTarget(const fs::path& path) {
        if (isStandardStream(path)) {
            platform::useBinaryMode(stdout);  // the formatted bytes carry their own CRLF
            m_sink.emplace(stdout, "standard output");
            return;
        }
        // Any other name is a file, replaced whole: a pipe or a device there is refused by
        // the writer rather than written into, as the formatted name beside the input is.
        m_path = path;
    }

    run::RunResult format(const run::RunSource& source, const run::RunConfiguration& configuration,
                          const run::RunOptions& options) {
        if (!m_sink) return formatFile(source, m_path, configuration, options);
        run::RunResult result =
            formatFile(source, static_cast<platform::ByteSink*>(&*m_sink), configuration, options);
        if (!m_sink->finish() && result.mark() == platform::Mark::Ok)
            setFailure(result, platform::Failure::CannotWrite, m_sink->error());
        return result;
    }

private:
    fs::path m_path;
    std::optional<StreamSink> m_sink;
};

// Does one file on a worker thread; made once per thread, with what that thread keeps.
using FileWork = std::function<run::RunResult(std::size_t index)>;
using LineOf = std::string (*)(std::string_view path, const run::RunResult& result);

struct Batch {
    std::function<FileWork()> makeWorker;
    // CannotFormat: the message of a file whose work threw.
    platform::MessageId failedAction;
    LineOf line;
    // What a file's run explained goes to standard output before its report line.
    bool explains = false;
};

// Open files waiting for their commit; well below any limit of open files.
constexpr std::size_t kFilesCommittedTogether = 64;

// Where a committed file's lines go: its explanation, when asked for, then its report line.
struct BatchOutput {
    const CliOptions& options;
    const Batch& batch;
    CheckedOutput& report;
    CheckedOutput& explained;

    void write(std::size_t index, run::RunResult& result) const {
        if (batch.explains && result.explanation) {
            const std::string file = options.files.size() > 1
                                         ? platform::displayPath(options.files[index])
                                         : std::string();
            explained.write(explanationLines(*result.explanation, file));
            result.explanation.reset();
        }
        report.write(batch.line(platform::displayPath(options.files[index]), result));
        if (result.mark() == platform::Mark::Ok && !result.notice.empty())
            printMessage(stderr, "warning: " + messageText(result.notice));
    }
};

// Runs the batch over every FILE and prints each file's line to `reportStream` in argument
// order. Returns the exit status: 1 when a file failed or the report or progress line could
// not be written.
int runBatch(const CliOptions& options, std::FILE* reportStream, const Batch& batch) {
    std::vector<run::RunResult> results(options.files.size());
    CheckedOutput report(reportStream, "the report");
    CheckedOutput explained(stdout, "the explanation");
    ProgressLine progress(stderr, options.files.size(), platform::isTerminal(stderr));
    bool anyFailed = false;
    // Formatted files left uncommitted by their runs wait here and are committed in groups:
    // one sync for many files instead of one each. Their lines wait with them, so that a
    // line says "o" only once its file is on disk, and the lines keep the argument order.
    std::vector<std::size_t> waiting;
    std::size_t uncommitted = 0;
    const BatchOutput output{options, batch, report, explained};
    const auto commitWaiting = [&] {
        std::vector<run::RunResult*> group;
        group.reserve(waiting.size());
        for (const std::size_t index : waiting) group.push_back(&results[index]);
        commitFormattedFiles(group);
        for (const std::size_t index : waiting) {
            anyFailed |= results[index].mark() == platform::Mark::Failed;
            output.write(index, results[index]);
        }
        waiting.clear();
        uncommitted = 0;
    };
    runOrderedBatch({
        .count = options.files.size(),
        .threads = options.jobs,
        // Each file done and not yet committed keeps its formatted file open: workers that
        // ran ahead of a slow commit would hold one for every file of a large batch and
        // run out of the descriptors a process may have.
        .mostInFlight = kFilesCommittedTogether + 2 * std::size_t{options.jobs},
        .makeWorker = [&]() -> std::function<void(std::size_t)> {
            return [&results, work = batch.makeWorker()](std::size_t index) {
                results[index] = work(index);
            };
        },
        .fail =
            [&](std::size_t index, const std::exception_ptr& error) {
                // Out of memory, above all: this file fails and the others go on.
                results[index] =
                    run::RunResult::failed(platform::Failure::Unexpected,
                                           {.id = batch.failedAction,
                                            .file = platform::displayPath(options.files[index]),
                                            .detail = exceptionText(error)});
            },
        .deliver =
            [&](std::size_t index) {
                progress.clear();
                waiting.push_back(index);
                if (results[index].uncommitted) ++uncommitted;
                if (uncommitted == 0 || uncommitted >= kFilesCommittedTogether) commitWaiting();
            },
        .tick =
            [&](std::size_t finished, auto elapsed) {
                // A line waits at most until the next tick, about a tenth of a second.
                if (!waiting.empty()) {
                    progress.clear();
                    commitWaiting();
                }
                progress.show(finished, elapsed);
            },
    });
    progress.clear();
    commitWaiting();
    int status = anyFailed ? 1 : 0;
    for (const std::string& error : {report.error(), explained.error(), progress.error()}) {
        if (error.empty()) continue;
        printMessage(stderr, error);
        status = 1;
    }
    return status;
}

// The formatted name's length limit counts the whole path, as the window sees it for a
// dropped file; a name typed relative to the current folder must not slip under it.
fs::path fullPath(const fs::path& file) {
    std::error_code error;
    fs::path full = fs::absolute(file, error);
    return error ? file : full;
}

// The bytes a run will hold of its input: none for a file the limit refuses unread.
std::size_t inputBytes(const run::RunSource& source, std::size_t limit) {
    if (source.inMemory) return source.bytes.size();
    std::error_code error;
    const std::uintmax_t size = fs::file_size(source.path, error);
    return error || size > limit ? 0 : static_cast<std::size_t>(size);
}

}  // namespace

int formatFiles(const CliOptions& options, const RunSettings& settings) {
    // Before any thread starts: see InterruptWatch.
    const platform::InterruptWatch interrupt;
    StderrHost host;
    const std::optional<platform::FileBytes> standardInput = readStandardInputIfNamed(options);
    std::optional<ExplicitTarget> explicitTarget;
    if (options.outputPath) explicitTarget.emplace(*options.outputPath);

    // Each file is decided on its own: nothing carries over from the one before.
    run::RunOptions runOptions;
    runOptions.requestedCodePage = options.codePage;
    runOptions.host = &host;
    runOptions.commitLater = true;  // see runBatch
    // After a signal the file in hand is dropped and the rest get "x" at once.
    runOptions.stop = interrupt.token();
    runOptions.explain = options.explain;
    // Cores that no file of the batch would keep busy help with each file's searching
    // instead: a single large file then uses them all.
    const std::size_t jobs = std::max(1u, options.jobs);
    const std::size_t files = std::clamp<std::size_t>(options.files.size(), 1, jobs);
    runOptions.workers = static_cast<unsigned>(jobs / files);

    InputBudget budget(settings.configuration.inputLimit);
    const auto makeWorker = [&]() -> FileWork {
        // Each worker searches with its own compiled rules: a shared compiled pattern's
        // counter, touched by every search, would keep the cores waiting on each other.
        auto configuration = std::make_shared<const run::RunConfiguration>(
            settings.configuration.forAnotherThread());
        return [&, configuration](std::size_t index) -> run::RunResult {
            const fs::path& file = options.files[index];
            run::RunSource source = run::RunSource::file(fullPath(file));
            if (isStandardStream(file)) {
                if (!standardInput->outcome.ok())
                    return run::RunResult::failed(standardInput->outcome.failure,
                                                  standardInput->outcome.message);
                source = run::RunSource::memory(standardInput->bytes, file);
            }
            const InputBudget::Hold hold(budget,
                                         inputBytes(source, settings.configuration.inputLimit));
            if (options.explain) {
                // Explaining writes no formatted file: the elements are only counted.
                engine::ElementList elements;
                return formatFile(source, &elements, *configuration, runOptions);
            }
            if (explicitTarget) return explicitTarget->format(source, *configuration, runOptions);
            return formatFile(source, run::BesideInput{}, *configuration, runOptions);
        };
    };
    // With the formatted text or the explanation on standard output, the report must not
    // mix into it.
    std::FILE* report = options.writesToStandardOutput() || options.explain ? stderr : stdout;
    const int status =
        runBatch(options, report,
                 {makeWorker, platform::MessageId::CannotFormat, reportLine, options.explain});
    return interrupt.signal() != 0 ? interrupt.exitStatus() : status;
}

int detectCodePages(const CliOptions& options) {
    StderrHost host;
    const std::optional<platform::FileBytes> standardInput = readStandardInputIfNamed(options);
    // Detection keeps nothing from file to file: no run, no rules.
    const auto detect = [&](std::size_t index) -> run::RunResult {
        const fs::path& file = options.files[index];
        std::optional<platform::FileBytes> read;
        if (!isStandardStream(file)) read = platform::readWholeFile(file, inputLimit(options));
        const platform::FileBytes& input = read ? *read : *standardInput;
        if (!input.outcome.ok())
            return run::RunResult::failed(input.outcome.failure, input.outcome.message);
        run::RunResult result;
        if (decode::PdfTextReader::isPdf(input.bytes)) {
            result.pdf.emplace();  // no pages counted: detection opens nothing
            return result;
        }
        decode::TextDecoder decoder(&host);
        result.codePage = decoder.recognisedCodePage(input.bytes);
        return result;
    };
    return runBatch(
        options, stdout,
        {[&]() -> FileWork { return detect; }, platform::MessageId::CannotRead, detectionLine});
}

namespace {

// A line taken from standard input and, once done, its output record.
struct RecordSlot {
    LineReader::Status status = LineReader::Status::Line;
    std::size_t lineNumber = 0;
    std::string line;
    std::string readError;
    JsonRecord record;
};

bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// The files "path" records may name; the folder of --paths-under must be there to compare
// with, its links resolved as the records' will be.
std::optional<std::string> allowedRecordPaths(const CliOptions& options, RecordPaths& paths) {
    if (options.allowPaths) paths.allowed = RecordPaths::Allowed::Any;
    if (!options.pathsUnder) return std::nullopt;
    std::error_code error;
    paths.folder = fs::canonical(*options.pathsUnder, error);
    if (!error && !fs::is_directory(paths.folder, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    if (error)
        return "--paths-under '" + platform::displayPath(*options.pathsUnder) +
               "': " + error.message();
    paths.allowed = RecordPaths::Allowed::Below;
    return std::nullopt;
}

}  // namespace

int formatRecords(const CliOptions& options, const RunSettings& settings) {
    const platform::InterruptWatch interrupt;  // before any thread starts
    StderrHost host;
    JsonRecordOptions recordOptions;
    recordOptions.run.requestedCodePage = options.codePage;
    recordOptions.run.host = &host;
    // After a signal no more lines are taken, and the records in hand get "x".
    recordOptions.run.stop = interrupt.token();
    recordOptions.withElements = options.jsonlElements;
    if (std::optional<std::string> problem = allowedRecordPaths(options, recordOptions.paths)) {
        printMessage(stderr, *problem);
        return 2;
    }
    const std::size_t lineLimit = settings.configuration.inputLimit;

    platform::useBinaryMode(stdin);
    platform::useBinaryMode(stdout);
    LineReader reader(platform::descriptorOf(stdin), "standard input", interrupt.wakeDescriptor());
    CheckedOutput output(stdout, "the records");
    std::atomic<bool> outputFailed{false};
    bool anyFailed = false;

    // Enough records in flight to keep every thread busy while one waits on a long record;
    // few enough that memory does not grow with the stream.
    const unsigned threads = std::max(1u, options.jobs);
    const std::size_t window = std::max<std::size_t>(64, std::size_t{16} * threads);
    std::vector<RecordSlot> slots(window);

    runOrderedStream({
        .threads = threads,
        .window = window,
        .take = [&](std::size_t index) -> std::optional<std::size_t> {
            // Once the records cannot be written, reading more would only be lost work.
            if (outputFailed || interrupt.signal() != 0) return std::nullopt;
            RecordSlot& slot = slots[index % window];
            slot.record = {};
            do {
                slot.status = reader.next(slot.line, lineLimit);
            } while (slot.status == LineReader::Status::Line && isBlank(slot.line));
            if (slot.status == LineReader::Status::End) return std::nullopt;
            slot.lineNumber = reader.lineNumber();
            slot.readError = reader.error();
            return slot.line.size();
        },
        .makeWorker = [&]() -> std::function<void(std::size_t)> {
            // Each thread searches with its own compiled rules, as for files.
            auto configuration = std::make_shared<const run::RunConfiguration>(
                settings.configuration.forAnotherThread());
            return [&, configuration](std::size_t index) {
                RecordSlot& slot = slots[index % window];
                switch (slot.status) {
                case LineReader::Status::Line:
                    slot.record =
                        formatJsonRecord(slot.line, slot.lineNumber, *configuration, recordOptions);
                    break;
                case LineReader::Status::TooLong:
                    slot.record = failedJsonRecord("line " + std::to_string(slot.lineNumber) +
                                                   ": more than " + std::to_string(lineLimit) +
                                                   " bytes (see --max-input-size)");
                    break;
                default: slot.record = failedJsonRecord(slot.readError); break;
                }
                std::string().swap(slot.line);
            };
        },
        .fail =
            [&](std::size_t index, const std::exception_ptr& error) {
                RecordSlot& slot = slots[index % window];
                std::string().swap(slot.line);
                slot.record = failedJsonRecord("line " + std::to_string(slot.lineNumber) + ": " +
                                               exceptionText(error));
            },
        .deliver =
            [&](std::size_t index) {
                JsonRecord& record = slots[index % window].record;
                anyFailed |= record.mark == platform::Mark::Failed;
                if (!output.write(record.json)) outputFailed = true;
                record = {};
            },
    });
    if (output.failed()) {
        printMessage(stderr, output.error());
        return 1;
    }
    if (interrupt.signal() != 0) return interrupt.exitStatus();
    return anyFailed ? 1 : 0;
}

}  // namespace zunvelo::cli
