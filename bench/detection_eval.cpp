// Runs automatic recognition (50001) and the Auto-Select entries over the windows that
// bench/make-detection-set.py writes, and prints one line per window:
//   language encoding bytes page ok auto-select-page auto-select-ok
// where "ok" is 1 when the page is one that reads the encoding, or decodes the window to
// its text all the same (plain ASCII read as 932, Latin-1 text read as 1252).
// Usage: detection_eval SET_FILE

#include "decode/code_page_service.h"
#include "decode/language_detection.h"
#include "decode/text_decoder.h"

#include <unicode/ustring.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zunvelo::decode::chooseWithinLanguage;
using zunvelo::decode::systemCodePageService;
using zunvelo::decode::TextDecoder;

// Reads one length-prefixed block, leaving the stream at the first byte after it. False means the
// length or the data came up short; at the end of the set this is what stops the caller's loop. A
// length of zero is a valid, empty block.
bool readBlock(std::istream& in, std::string& block) {
    unsigned char size[4];
    if (!in.read(reinterpret_cast<char*>(size), 4)) return false;
    // Little-endian: the bytes 10 27 00 00 (hex) give 0x2710, so 10000. The top byte is widened
    // first because a value of 0x80 or more shifted by 24 would not fit a signed int.
    const std::uint32_t length =
        size[0] | size[1] << 8 | size[2] << 16 | std::uint32_t{size[3]} << 24;
    block.resize(length);
    return static_cast<bool>(in.read(block.data(), length));
}

std::u16string fromUtf8(const std::string& text) {
    // UTF-16 never needs more units than UTF-8 has bytes, so this size always suffices; the extra
    // unit leaves room for the terminator.
    std::u16string out(text.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                  static_cast<int32_t>(text.size()), &error);
    out.resize(U_SUCCESS(error) ? static_cast<std::size_t>(length) : 0);
    return out;
}

// Tries the accepted pages first and converts only when none matches, so a page outside the list
// still counts if it yields exactly the expected text.
bool readsRight(std::span<const std::byte> bytes, int codePage, const std::vector<int>& accepted,
                const std::u16string& expected) {
    for (const int page : accepted)
        if (page == codePage) return true;
    std::u16string text;
    systemCodePageService().convert(bytes, codePage, text);
    return text == expected;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: detection_eval SET_FILE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    const TextDecoder decoder;
    std::string header, window, expectedUtf8;
    // The order of the reads is the record's layout: header line, window, expected text. A record
    // cut short ends the loop without a line of output.
    while (std::getline(in, header) && readBlock(in, window) && readBlock(in, expectedUtf8)) {
        std::istringstream fields(header);
        std::string language, encoding, pages;
        int autoSelect = 0;
        fields >> language >> encoding >> pages >> autoSelect;
        std::vector<int> accepted;
        std::istringstream pageList(pages);
        // Splits at commas: "932,51932" gives 932 and 51932. Each entry must start with a number,
        // as stoi throws otherwise.
        for (std::string page; std::getline(pageList, page, ',');)
            accepted.push_back(std::stoi(page));

        // Only a view into window, valid until the next record is read into it.
        const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(window.data()),
                                               window.size());
        const std::u16string expected = fromUtf8(expectedUtf8);
        const int page = decoder.automaticCodePage(bytes);
        const bool ok = readsRight(bytes, page, accepted, expected);
        // Both stay 0 in the output when the header's last field is 0, meaning no Auto-Select
        // entry is tried.
        int autoPage = 0;
        bool autoOk = false;
        if (autoSelect != 0) {
            autoPage = chooseWithinLanguage(autoSelect, bytes);
            autoOk = readsRight(bytes, autoPage, accepted, expected);
        }
        std::printf("%s %s %zu %d %d %d %d\n", language.c_str(), encoding.c_str(), window.size(),
                    page, ok ? 1 : 0, autoPage, autoOk ? 1 : 0);
    }
    return 0;
}
