// Decoder speed on a 50 MB file of Japanese paper text (targets: 932 at least 250 MB/s,
// 65001 and 1200 at least 500 MB/s) and on detection of a 10000-byte window (under 0.2 ms).

#include "decode/code_page_service.h"
#include "decode/text_decoder.h"

#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zunvelo::decode::TextDecoder;

constexpr std::size_t kFileSize = 50'000'000;

// A paper's mix of Japanese sentences, numbers and Latin terms.
constexpr std::u16string_view kParagraph =
    u"第2章 実験の方法\r\n本研究では、提案手法の有効性を検証するために3種類のデータセット"
    u"（CIFAR-10, ImageNet, COCO）を用いた評価実験を行った。図1に結果を示す。\r\n"
    u"The results are shown in Table 1; 精度は平均で12.5%向上した。\r\n";

// Text that reaches the detector library and then the Japanese trial readings: French
// in windows-1252.
constexpr std::u16string_view kWesternParagraph =
    u"Chapitre 2. Méthodes expérimentales\r\nLes résultats montrent une amélioration "
    u"de 12,5 % par rapport à l'état de l'art ; la différence est significative.\r\n";

// Kana and kanji only, the UTF-16 without a NUL byte that the code unit test recognises.
constexpr std::u16string_view kKanaParagraph =
    u"本研究では提案手法の有効性を検証するために評価実験を行った。図に結果を示す。";

std::string encode(std::u16string_view text, const char* converterName) {
    UErrorCode error = U_ZERO_ERROR;
    std::string out(text.size() * 4, '\0');
    const int32_t length = ucnv_convert(
        converterName, "UTF-16LE", out.data(), static_cast<int32_t>(out.size()),
        reinterpret_cast<const char*>(text.data()), static_cast<int32_t>(text.size() * 2), &error);
    out.resize(U_SUCCESS(error) ? static_cast<std::size_t>(length) : 0);
    return out;
}

std::string repeatTo(const std::string& unit, std::size_t size) {
    std::string out;
    out.reserve(size + unit.size());
    while (out.size() < size) out += unit;
    return out;
}

std::string sampleBytes(int codePage) {
    switch (codePage) {
    case 932: return encode(kParagraph, "windows-932");
    case 65001: return encode(kParagraph, "UTF-8");
    default: return encode(kParagraph, "UTF-16LE");
    }
}

// One 50 MB file per code page, written once into a temporary folder.
const fs::path& benchmarkFile(int codePage) {
    static std::map<int, fs::path> files;
    auto found = files.find(codePage);
    if (found != files.end()) return found->second;
    const fs::path folder =
        fs::temp_directory_path() / ("zunvelo-decode-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path path = folder / ("paper-" + std::to_string(codePage) + ".txt");
    std::ofstream(path, std::ios::binary) << repeatTo(sampleBytes(codePage), kFileSize);
    return files.emplace(codePage, path).first->second;
}

void BM_ReadTextFile(benchmark::State& state) {
    const int codePage = static_cast<int>(state.range(0));
    const fs::path& path = benchmarkFile(codePage);
    const auto size = fs::file_size(path);
    for (auto _ : state) {
        TextDecoder decoder;
        std::u16string text;
        if (!decoder.readTextFile(path, text, codePage).ok()) state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ReadTextFile)
    ->Arg(932)
    ->Arg(65001)
    ->Arg(1200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DecodeBytesInMemory(benchmark::State& state) {
    const int codePage = static_cast<int>(state.range(0));
    const std::string bytes = repeatTo(sampleBytes(codePage), kFileSize);
    const std::span<const std::byte> view(reinterpret_cast<const std::byte*>(bytes.data()),
                                          bytes.size());
    for (auto _ : state) {
        TextDecoder decoder;
        std::u16string text;
        if (!decoder.decodeBytes(view, text, codePage).ok()) state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeBytesInMemory)
    ->Arg(932)
    ->Arg(65001)
    ->Arg(1200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

std::string detectionSample(int codePage) {
    switch (codePage) {
    case 51932: return encode(kParagraph, "euc-jp-2007");
    case 1252: return encode(kWesternParagraph, "windows-1252");
    case 1200: return encode(kKanaParagraph, "UTF-16LE");
    default: return sampleBytes(codePage);
    }
}

// Detection on the first 10000 bytes: cp932 and EUC-JP go all the way to the detector
// library, UTF-8 stops at the validity test, UTF-16 without NULs at the code unit test (and
// the Japanese trial readings that rule out 932), and Western text, once the detector has
// named a Western page, is read as EUC-JP and 932 to look for kana.
void BM_DetectWindow(benchmark::State& state) {
    const int codePage = static_cast<int>(state.range(0));
    const std::string window = repeatTo(detectionSample(codePage), 10000).substr(0, 10000);
    const std::span<const std::byte> view(reinterpret_cast<const std::byte*>(window.data()),
                                          window.size());
    const auto& service = zunvelo::decode::systemCodePageService();
    for (auto _ : state) benchmark::DoNotOptimize(service.detectCandidates(view));
}
BENCHMARK(BM_DetectWindow)
    ->Arg(932)
    ->Arg(65001)
    ->Arg(51932)
    ->Arg(1200)
    ->Arg(1252)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
