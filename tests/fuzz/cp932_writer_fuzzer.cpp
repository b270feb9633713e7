// Random UTF-16 written in cp932 and UTF-8, normal and extended, with and without nearest
// characters; with them, on several threads too, which must give the same bytes.
#include "engine/output/formatted_output.h"
#include "fuzz_input.h"

#include <cstdlib>
#include <string>

namespace {

class CountingSink : public zunvelo::platform::ByteSink {
public:
    void write(const char* data, std::size_t size) override { bytes.append(data, size); }
    std::string bytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zunvelo;
    fuzz::FuzzInput input(data, size);
    const std::uint8_t options = input.takeByte();
    // The first record's kind from the options' other bits; every tag code is written.
    const auto kind = static_cast<zunvelo::engine::ElementKind>(
        (options >> 2) % zunvelo::engine::kClassifyingKindCount);
    const zunvelo::engine::ElementList list{{kind, input.takeText()},
                                            {std::nullopt, input.takeText()}};
    CountingSink sink;
    const zunvelo::engine::OutputMode mode =
        (options & 1) ? zunvelo::engine::OutputMode::Extended : zunvelo::engine::OutputMode::Normal;
    const zunvelo::engine::OutputEncoding encoding = (options & 2)
                                                         ? zunvelo::engine::OutputEncoding::Utf8
                                                         : zunvelo::engine::OutputEncoding::Cp932;
    const zunvelo::engine::NearestCharacters nearest =
        (options & 4) ? zunvelo::engine::NearestCharacters::On
                      : zunvelo::engine::NearestCharacters::Off;
    writeFormattedBytes(list, mode, encoding, sink, nullptr, {}, nearest);
    if (nearest == zunvelo::engine::NearestCharacters::On) {
        // Pieces of a few units each cut texts next to marks and pairs.
        CountingSink pieces;
        writeFormattedBytes(list, mode, encoding, pieces, nullptr, engine::EncodingThreads{2, 0, 3},
                            nearest);
        if (pieces.bytes != sink.bytes) std::abort();
    }
    // Every line ends in CR LF, one line per record.
    std::size_t lines = 0;
    for (std::size_t i = 0; i + 1 < sink.bytes.size(); ++i)
        lines += sink.bytes[i] == '\r' && sink.bytes[i + 1] == '\n';
    if (lines < list.size() || sink.bytes.size() < 2 ||
        sink.bytes.substr(sink.bytes.size() - 2) != "\r\n")
        std::abort();
    return 0;
}
