#include "decode/text_decoder.h"

#include "decode/byte_scan.h"
#include "decode/code_page_choice.h"
#include "decode/code_page_list.h"
#include "decode/code_page_service.h"
#include "decode/later_evidence.h"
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

platform::Message notSupported(int codePage) {
    const CodePageEntry* entry = findCodePage(codePage);
    return {.id = platform::MessageId::CodePageNotSupported,
            .codePage = codePage,
            .codePageName = entry ? std::string(entry->text) : std::to_string(codePage)};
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
    if (!candidates && m_host) m_host->showMessage({.id = platform::MessageId::DetectionFailed});
    return chooseAutomaticCodePage(
        markCodePage, candidates ? std::span<const int>(*candidates) : std::span<const int>());
}

int TextDecoder::recognisedCodePage(std::span<const std::byte> bytes) {
    std::u16string text;
    try {
        recognise(bytes, text);
    } catch (const std::bad_alloc&) {
        // Too large to convert: the first window's page is all that can be told.
        m_codePage = automaticCodePage(bytes);
    }
    return m_codePage;
}

platform::Outcome TextDecoder::readTextFile(const std::filesystem::path& path, std::u16string& text,
                                            int requestedCodePage, std::size_t inputLimit) {
    WaitCursor waitCursor(m_host);
    platform::FileBytes file = platform::readWholeFile(path, inputLimit);
    if (!file.outcome.ok()) return std::move(file.outcome);
    platform::Outcome outcome = decode(file.bytes, text, requestedCodePage);
    if (!outcome.ok()) outcome.message.file = platform::displayPath(path);
    return outcome;
}

platform::Outcome TextDecoder::decodeBytes(std::span<const std::byte> bytes, std::u16string& text,
                                           int requestedCodePage) {
    WaitCursor waitCursor(m_host);
    return decode(bytes, text, requestedCodePage);
}

platform::Outcome TextDecoder::decode(std::span<const std::byte> bytes, std::u16string& text,
                                      int requestedCodePage) {
    m_recognisedAfresh = false;
    const std::size_t textStart = text.size();
    try {
        Reading reading;
        if (requestedCodePage == kAutomaticCodePage) {
            reading = recognise(bytes, text);
        } else {
            m_codePage = requestedCodePage;
            reading = convert(bytes, requestedCodePage, text);
            // A page carried over from the file before is only a guess for this one; a
            // page chosen for it is the user's word and used whatever it reads.
            if (m_carried && reading.status == ConversionStatus::Converted &&
                reading.badSequences > 0) {
                text.resize(textStart);
                reading = recognise(bytes, text);
                m_recognisedAfresh = m_codePage != requestedCodePage;
            }
        }
        return outcomeOf(reading.status, m_codePage);
    } catch (const std::bad_alloc&) {
        text.resize(textStart);
        return platform::Outcome::fail(platform::Failure::TooLarge,
                                       {.id = platform::MessageId::TextTooLargeForMemory});
    }
}

TextDecoder::Reading TextDecoder::recognise(std::span<const std::byte> bytes,
                                            std::u16string& text) {
    std::size_t skip = 0;
    const int markCodePage =
        bytes.size() >= 2 ? checkByteOrderMark(bytes, skip) : kAutomaticCodePage;
    m_codePage = automaticCodePage(bytes);
    if (markCodePage != kAutomaticCodePage) return convert(bytes.subspan(skip), m_codePage, text);
    return recogniseLater(bytes, text);
}

// The first window's page, unless later bytes show another: those after a window of 7-bit
// bytes, or the first stretch where the page meets a sequence it does not define. After
// 7-bit bytes the later page is taken unless it reads the file with more such sequences
// than 932, which was only the default; a page that the first window showed gives way
// only to one that reads the whole file cleanly, so a stray bad byte in a file read
// rightly keeps its page.
TextDecoder::Reading TextDecoder::recogniseLater(std::span<const std::byte> bytes,
                                                 std::u16string& text) {
    const std::size_t start = text.size();
    const auto takeIf = [&](Reading reading, int otherPage, std::size_t mostBadSequences) {
        std::u16string other;
        Reading otherReading;
        try {
            otherReading = convert(bytes, otherPage, other);
        } catch (const std::bad_alloc&) {
            return reading;  // no room for a second reading: the first one stands
        }
        if (otherReading.status != ConversionStatus::Converted ||
            otherReading.badSequences > mostBadSequences)
            return reading;
        text.resize(start);
        text += other;
        m_codePage = otherPage;
        return otherReading;
    };

    // Plain ASCII is read as 932 (see the candidates); that says nothing of what follows.
    const std::span<const std::byte> afterSevenBits =
        m_codePage == kPreferredCodePage ? stretchAfterSevenBitWindow(bytes, kDetectionWindow)
                                         : std::span<const std::byte>();
    if (!afterSevenBits.empty()) {
        const int windowPage = m_codePage;
        const int page = pageForStretch(afterSevenBits);
        if (page != windowPage) {
            m_codePage = page;
            const Reading reading = convert(bytes, page, text);
            if (reading.status == ConversionStatus::Converted && reading.badSequences == 0)
                return reading;
            text.resize(start);
            m_codePage = windowPage;
            const Reading windowReading = convert(bytes, windowPage, text);
            if (windowReading.status != ConversionStatus::Converted) return windowReading;
            return takeIf(windowReading, page, windowReading.badSequences);
        }
    }

    const Reading reading = convert(bytes, m_codePage, text);
    if (reading.status != ConversionStatus::Converted || reading.badSequences == 0 ||
        !readsInStretches(m_codePage))
        return reading;
    const std::span<const std::byte> stretch =
        firstStretchWithBadSequences(bytes, m_codePage, *m_service, kDetectionWindow);
    if (stretch.empty()) return reading;
    const int page = pageForStretch(stretch);
    if (page == m_codePage) return reading;
    return takeIf(reading, page, 0);
}

int TextDecoder::pageForStretch(std::span<const std::byte> stretch) const {
    const std::optional<std::vector<int>> candidates = m_service->detectCandidates(stretch);
    return chooseAutomaticCodePage(kAutomaticCodePage, candidates
                                                           ? std::span<const int>(*candidates)
                                                           : std::span<const int>());
}

TextDecoder::Reading TextDecoder::convert(std::span<const std::byte> bytes, int codePage,
                                          std::u16string& text) const {
    Reading reading;
    reading.status =
        m_service->convertCounting(bytes, codePage, text, m_threads, reading.badSequences);
    return reading;
}

platform::Outcome TextDecoder::outcomeOf(ConversionStatus status, int codePage) const {
    switch (status) {
    case ConversionStatus::Converted: return {};
    case ConversionStatus::NotSupported:
        return platform::Outcome::fail(platform::Failure::NotSupported, notSupported(codePage));
    case ConversionStatus::ConverterUnavailable:
        if (m_host)
            m_host->showMessage(
                {.id = platform::MessageId::ConversionFailed, .codePage = codePage});
        return platform::Outcome::fail(
            platform::Failure::NotSupported,
            {.id = platform::MessageId::ConverterUnavailable, .codePage = codePage});
    }
    return {};
}

}  // namespace zunvelo::decode
