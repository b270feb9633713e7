// Words and boxes made from random bytes, laid out as a page: lines come out in some order,
// never a crash or a hang, and never with more text than the words had.
#include "decode/pdf/page_layout.h"
#include "decode/pdf/page_sequence.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Eight bytes a word: x, y (two each), width, size, flags, length; then its characters.
std::vector<zunvelo::decode::PageWord> wordsOf(const std::uint8_t* data, std::size_t size) {
    std::vector<zunvelo::decode::PageWord> words;
    std::size_t at = 0;
    while (at + 8 <= size) {
        zunvelo::decode::PageWord word;
        word.x0 = double(data[at] | (data[at + 1] << 8)) / 64;
        word.baseline = double(data[at + 2] | (data[at + 3] << 8)) / 64;
        word.size = 1 + double(data[at + 5]) / 8;
        word.x1 = word.x0 + double(data[at + 4]) / 4;
        word.y0 = word.baseline - 0.8 * word.size;
        word.y1 = word.baseline + 0.2 * word.size;
        word.bold = (data[at + 6] & 1) != 0;
        word.spaceAfter = (data[at + 6] & 2) != 0;
        const std::size_t length = data[at + 7] % 16;
        at += 8;
        for (std::size_t k = 0; k < length && at < size; ++k, ++at)
            word.text += char16_t(0x20 + data[at] % 0x60 + ((data[at] & 0x80) ? 0x3000 : 0));
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zunvelo::decode;
    std::vector<PageWord> words = wordsOf(data, size);
    std::size_t given = 0;
    for (const PageWord& word : words)
        for (const char16_t c : word.text) given += c != u' ';
    const PageSize page{595, 842};
    std::vector<LaidPage> pages;
    pages.push_back(laidPage(layOutPage(std::move(words), page, true), page));
    markFurniture(pages);
    markBlockStarts(pages);
    std::size_t kept = 0;
    for (const LineSummary& line : pages[0].lines) {
        if (line.length == 0) std::abort();
        for (const char16_t c : pages[0].textOf(line)) kept += c != u' ';
    }
    if (kept > given) std::abort();
    return 0;
}
