#pragma once
// Reads one file and turns it into UTF-16: by the requested code page, or, for 50001,
// by its byte-order mark or by detection that prefers code page 932. Detection looks at
// the first bytes, and again at later ones when those were all 7-bit or the page chosen
// does not define a sequence further on.

#include "decode/code_page_service.h"
#include "decode/decoder_host.h"
#include "platform/failure.h"
#include "platform/whole_file.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

namespace zunvelo::decode {

class TextDecoder {
public:
    // Without a service the ICU/iconv/uchardet one is used; without a host nothing is shown.
    // Failures (CannotRead, TooLarge, NotSupported) come back with a reason naming the file
    // or the code page; the host only shows the service messages.
    explicit TextDecoder(DecoderHost* host = nullptr, const CodePageService* service = nullptr);

    // Appends the decoded text to `text`; codePage() then tells the code page used. A file
    // of more than `inputLimit` bytes is TooLarge.
    platform::Outcome readTextFile(const std::filesystem::path& path, std::u16string& text,
                                   int requestedCodePage,
                                   std::size_t inputLimit = platform::defaultInputLimit());

    // The same for bytes already in memory (standard input).
    platform::Outcome decodeBytes(std::span<const std::byte> bytes, std::u16string& text,
                                  int requestedCodePage);

    // The code page that automatic recognition (50001) chooses for these bytes by their
    // mark and their first window.
    int automaticCodePage(std::span<const std::byte> bytes) const;
    // The code page a read with 50001 converts these bytes from: automaticCodePage(), or
    // the one that later bytes show. Converts them to find out.
    int recognisedCodePage(std::span<const std::byte> bytes);

    // 65001, 1200 or 1201 with `skip` the mark's length, or 50001 with `skip` 0.
    static int checkByteOrderMark(std::span<const std::byte> bytes, std::size_t& skip);

    // The requested code page was carried over from the file before rather than chosen for
    // this one: a file it cannot read cleanly (a sequence the page does not define) is
    // recognised afresh, as if 50001 had been asked for.
    void setCarriedCodePage(bool carried) { m_carried = carried; }
    // Whether the last read was recognised afresh so.
    bool recognisedAfresh() const { return m_recognisedAfresh; }

    // Lets a long text be converted on this many threads where its code page allows it;
    // the text is the same.
    void setThreads(const ConversionThreads& threads) { m_threads = threads; }

    // The code page the last read converted from (or was asked to); 0 while the decoder
    // has not got as far as choosing one.
    int codePage() const { return m_codePage; }

private:
    struct Reading {
        ConversionStatus status = ConversionStatus::Converted;
        std::size_t badSequences = 0;
    };

    platform::Outcome decode(std::span<const std::byte> bytes, std::u16string& text,
                             int requestedCodePage);
    Reading recognise(std::span<const std::byte> bytes, std::u16string& text);
    Reading recogniseLater(std::span<const std::byte> bytes, std::u16string& text);
    int pageForStretch(std::span<const std::byte> stretch) const;
    Reading convert(std::span<const std::byte> bytes, int codePage, std::u16string& text) const;
    platform::Outcome outcomeOf(ConversionStatus status, int codePage) const;

    DecoderHost* m_host;
    const CodePageService* m_service;
    int m_codePage = 0;
    bool m_carried = false;
    bool m_recognisedAfresh = false;
    ConversionThreads m_threads;
};

}  // namespace zunvelo::decode
