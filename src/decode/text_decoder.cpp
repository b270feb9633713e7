#include "decode/text_decoder.h"

#include "decode/byte_scan.h"
#include "decode/code_page_choice.h"
#include "decode/code_page_list.h"
#include "decode/code_page_service.h"
#include "decode/wait_cursor.h"
#include "platform/whole_file.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <vector>

namespace zunvelo::decode {
namespace {

struct ByteOrderMark {
    std::array<std::byte, 3> bytes;
    std::size_t length;
    int codePage;
};

// Tested in this order; FF FE 00 00 thus counts as UTF-16 little-endian.
constexpr std::array kByteOrderMarks{
    ByteOrderMark{{std::byte{0xEF}, std::byte{0xBB}, std::byte{0xBF}}, 3, 65001},
    ByteOrderMark{{std::byte{0xFF}, std::byte{0xFE}}, 2, 1200},
    ByteOrderMark{{std::byte{0xFE}, std::byte{0xFF}}, 2, 1201},
};

std::string notSupportedReason(int codePage) {
    const CodePageEntry* entry = findCodePage(codePage);
    const std::string name = entry ? std::string(entry->text) : std::to_string(codePage);
    return "code page " + name + ": not supported";
}

}  // namespace

TextDecoder::TextDecoder(DecoderHost* host, const CodePageService* service)
    : m_host(host), m_service(service ? service : &systemCodePageService()) {}

int TextDecoder::checkByteOrderMark(std::span<const std::byte> bytes, std::size_t& skip) {
    for (const ByteOrderMark& mark : kByteOrderMarks) {
        if (startsWith(bytes, std::span(mark.bytes).first(mark.length))) {
            skip = mark.length;
            return mark.codePage;
        }
    }
    skip = 0;
    return kAutomaticCodePage;
}

int TextDecoder::automaticCodePage(std::span<const std::byte> bytes) const {
    std::size_t skip = 0;
    const int markCodePage =
        bytes.size() >= 2 ? checkByteOrderMark(bytes, skip) : kAutomaticCodePage;
    // Detection runs on the file's first bytes, the mark included, even when a mark decides.
    const std::optional<std::vector<int>> candidates =
        m_service->detectCandidates(bytes.first(std::min(bytes.size(), kDetectionWindow)));
    if (!candidates && m_host) m_host->showMessage(kDetectServiceMessage);
    return chooseAutomaticCodePage(
        markCodePage, candidates ? std::span<const int>(*candidates) : std::span<const int>());
}

Outcome TextDecoder::readTextFile(const std::filesystem::path& path, std::u16string& text,
                                  int requestedCodePage, std::size_t inputLimit) {
    WaitCursor waitCursor(m_host);
    platform::FileBytes file = platform::readWholeFile(path, inputLimit);
    if (!file.outcome.ok()) return std::move(file.outcome);
    Outcome outcome = decode(file.bytes, text, requestedCodePage);
    if (!outcome.ok()) outcome.reason = platform::displayPath(path) + ": " + outcome.reason;
    return outcome;
}

Outcome TextDecoder::decodeBytes(std::span<const std::byte> bytes, std::u16string& text,
                                 int requestedCodePage) {
    WaitCursor waitCursor(m_host);
    return decode(bytes, text, requestedCodePage);
}

Outcome TextDecoder::decode(std::span<const std::byte> bytes, std::u16string& text,
                            int requestedCodePage) {
    std::size_t skip = 0;
    int codePage = requestedCodePage;
    if (requestedCodePage == kAutomaticCodePage) {
        if (bytes.size() >= 2) checkByteOrderMark(bytes, skip);
        codePage = automaticCodePage(bytes);
    }
    m_codePage = codePage;

    ConversionStatus conversion = ConversionStatus::Converted;
    const std::size_t textStart = text.size();
    try {
        conversion = m_service->convertOnThreads(bytes.subspan(skip), codePage, text, m_threads);
    } catch (const std::bad_alloc&) {
        text.resize(textStart);
        return Outcome::fail(Failure::TooLarge, "the text is too large to be held in memory");
    }
    switch (conversion) {
    case ConversionStatus::Converted: return {};
    case ConversionStatus::NotSupported:
        return Outcome::fail(Failure::NotSupported, notSupportedReason(codePage));
    case ConversionStatus::ConverterUnavailable:
        if (m_host) m_host->showMessage(kConvertServiceMessage);
        return Outcome::fail(Failure::NotSupported, "code page " + std::to_string(codePage) +
                                                        ": the converter could not be opened");
    }
    return {};
}

}  // namespace zunvelo::decode
