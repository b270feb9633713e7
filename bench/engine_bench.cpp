// Speed of the engine's steps on generated paper-like text, and (with --peak-memory) the
// peak memory of one formatting of such a text.

#include "engine/classify/classifier.h"
#include "engine/classify/sentence_split.h"
#include "engine/output/formatted_output.h"
#include "paper_text.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace zunvelo::engine {
namespace {

constexpr std::size_t kMegabyte = 1 << 20;

const std::u16string& paperText(std::size_t megabytes) {
    static std::map<std::size_t, std::u16string> cache;
    auto [it, inserted] = cache.try_emplace(megabytes);
    if (inserted) it->second = bench::generatePaperText(megabytes * kMegabyte);
    return it->second;
}

// The rules of a fresh installation, and the sentence pattern of the benchmark.
struct DefaultSettings {
    RuleSet rules;
    UseStates uses = defaultUseStates();

    DefaultSettings() {
        for (const ElementKindInfo& info : kElementKinds) {
            rules.compileRule(info.kind, std::u16string(info.defaultPattern));
        }
        rules.compileRule(ElementKind::Sentence, u"[^。]+。");
        uses[static_cast<std::size_t>(ElementKind::Sentence)] = true;
    }
};

ElementList classify(const DefaultSettings& settings, const std::u16string& text) {
    Classifier classifier(settings.rules, settings.uses);
    Classification result = classifier.classifyText(text);
    if (result.error) std::abort();
    return std::move(result.elements);
}

std::size_t utf16Bytes(const ElementList& list) {
    std::size_t units = 0;
    for (const ElementRecord& record : list) units += tagOf(record).size() + record.text.size();
    return units * 2;
}

class NullSink : public platform::ByteSink {
public:
    void write(const char*, std::size_t size) override { written += size; }
    std::size_t written = 0;
};

void BM_Classify(benchmark::State& state) {
    const std::u16string& text = paperText(static_cast<std::size_t>(state.range(0)));
    const DefaultSettings settings;
    Classifier classifier(settings.rules, settings.uses);
    classifier.setWorkers(static_cast<unsigned>(state.range(1)));
    ElementList list;
    for (auto _ : state) {
        Classification result = classifier.classifyText(text);
        if (result.error) state.SkipWithError("search failed");
        list = std::move(result.elements);
        benchmark::DoNotOptimize(list.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
    state.counters["records"] = static_cast<double>(list.size());
}

void BM_SplitSentences(benchmark::State& state) {
    const DefaultSettings settings;
    const ElementList classified =
        classify(settings, paperText(static_cast<std::size_t>(state.range(0))));
    const Rule& rule = settings.rules.rule(ElementKind::Sentence);
    std::size_t sentences = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ElementList list = classified;
        state.ResumeTiming();
        if (splitSentences(list, rule)) state.SkipWithError("search failed");
        state.PauseTiming();
        sentences = list.size();
        list = ElementList();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * utf16Bytes(classified)));
    state.counters["records"] = static_cast<double>(sentences);
}

ElementList splitList(std::size_t megabytes) {
    const DefaultSettings settings;
    ElementList list = classify(settings, paperText(megabytes));
    splitSentences(list, settings.rules.rule(ElementKind::Sentence));
    return list;
}

void BM_WriteBytes(benchmark::State& state) {
    const ElementList list = splitList(static_cast<std::size_t>(state.range(0)));
    const auto mode = state.range(1) != 0 ? OutputMode::Extended : OutputMode::Normal;
    // Nearest characters look at every slice for a character cp932 lacks.
    const auto nearest = state.range(2) != 0 ? NearestCharacters::On : NearestCharacters::Off;
    for (auto _ : state) {
        NullSink sink;
        benchmark::DoNotOptimize(
            writeFormattedBytes(list, mode, OutputEncoding::Cp932, sink, nullptr, {}, nearest));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * utf16Bytes(list)));
}

// The whole output step: temporary file, every byte flushed to disk, rename.
void BM_WriteFile(benchmark::State& state) {
    const ElementList list = splitList(static_cast<std::size_t>(state.range(0)));
    const std::filesystem::path input =
        std::filesystem::temp_directory_path() / "zunvelo-bench-paper.txt";
    for (auto _ : state) {
        const OutputResult result = writeFormattedFile(input, list, OutputMode::Normal);
        if (result.outcome.failure != platform::Failure::None)
            state.SkipWithError(result.outcome.message.detail.c_str());
    }
    std::filesystem::remove(formattedPath(input));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * utf16Bytes(list)));
}

double threadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Classification, splitting and writing of one text, in seconds of this thread's CPU
// time: on a shared machine wall time mostly measures the neighbours.
double formatSeconds(const std::u16string& text) {
    const DefaultSettings settings;
    const double start = threadCpuSeconds();
    ElementList list = classify(settings, text);
    splitSentences(list, settings.rules.rule(ElementKind::Sentence));
    NullSink sink;
    writeFormattedBytes(list, OutputMode::Normal, OutputEncoding::Cp932, sink);
    return threadCpuSeconds() - start;
}

// A text ten times larger must take at most eleven times as long.
void BM_Linearity(benchmark::State& state) {
    const std::size_t small = static_cast<std::size_t>(state.range(0));
    const std::u16string& smallText = paperText(small);
    const std::u16string& largeText = paperText(small * 10);
    double smallBest = 1e9;
    double largeBest = 1e9;
    for (auto _ : state) {
        smallBest = std::min(smallBest, formatSeconds(smallText));
        largeBest = std::min(largeBest, formatSeconds(largeText));
    }
    state.counters["time_ratio_10x"] = largeBest / smallBest;
}

// Three repetitions each, reported as mean, median and spread: the figure to read is the
// median, which a busy neighbour disturbs least.
// Second argument: threads sharing the searching (the command-line tool uses its free
// cores on a single large file); wall time is what they save.
BENCHMARK(BM_Classify)
    ->Args({50, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Classify)
    ->Args({50, 2})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_SplitSentences)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WriteBytes)
    ->Args({50, 0, 0})
    ->Args({50, 1, 0})
    ->Args({50, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WriteFile)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Linearity)->Arg(5)->Iterations(5)->Unit(benchmark::kMillisecond);

// --- peak memory -------------------------------------------------------------------

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
std::size_t statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::strtoull(line.c_str() + prefix.size(), nullptr, 10);
    }
    return 0;
}

// Formats one generated text as a run does (the decoded text stays alive throughout)
// and reports the peak resident memory it took, relative to the text's UTF-16 size.
int measurePeakMemory(std::size_t megabytes, bool plain, bool releaseText) {
    const DefaultSettings settings;
    const std::size_t before = statusKilobytes("VmRSS");
    std::u16string text = plain ? bench::generatePlainText(megabytes * kMegabyte)
                                : bench::generatePaperText(megabytes * kMegabyte);
    text.shrink_to_fit();
    const double n = static_cast<double>(text.size() * 2);
    // Forget the peak of the generator (Linux: writing 5 resets VmHWM).
    std::ofstream("/proc/self/clear_refs") << "5";

    Classifier classifier(settings.rules, settings.uses);
    Classification classified = classifier.classifyText(text);
    if (classified.error) return 1;
    ElementList list = std::move(classified.elements);
    if (releaseText) std::u16string().swap(text);
    const double afterClassify = static_cast<double>(statusKilobytes("VmHWM") - before) * 1024 / n;
    if (splitSentences(list, settings.rules.rule(ElementKind::Sentence))) return 1;
    const double afterSplit = static_cast<double>(statusKilobytes("VmHWM") - before) * 1024 / n;
    const std::filesystem::path input = std::filesystem::temp_directory_path() /
                                        ("zunvelo-memory-" + std::to_string(::getpid()) + ".txt");
    const OutputResult result = writeFormattedFile(input, list, OutputMode::Extended);
    std::filesystem::remove(result.path);
    if (result.outcome.failure != platform::Failure::None) return 1;
    const double peak = static_cast<double>(statusKilobytes("VmHWM") - before) * 1024 / n;

    std::printf("peak memory for %.1f MB of UTF-16 %s text (n), decoded text %s: "
                "classify %.2f n, split %.2f n, write %.2f n (target <= 3 n)\n",
                n / kMegabyte, plain ? "one-element" : "paper-like",
                releaseText ? "released after classifying" : "kept throughout", afterClassify,
                afterSplit, peak);
    return 0;
}

}  // namespace
}  // namespace zunvelo::engine

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--peak-memory") == 0) {
        // --peak-memory [megabytes] [plain] [release]
        bool plain = false;
        bool release = false;
        for (int i = 3; i < argc; ++i) {
            plain = plain || std::strcmp(argv[i], "plain") == 0;
            release = release || std::strcmp(argv[i], "release") == 0;
        }
        return zunvelo::engine::measurePeakMemory(
            argc >= 3 ? std::strtoul(argv[2], nullptr, 10) : 50, plain, release);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
