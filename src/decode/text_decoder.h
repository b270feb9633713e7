#pragma once
// Reads one file and turns it into UTF-16: by the requested code page, or, for 50001,
// by its byte-order mark or by detection that prefers code page 932.

#include "decode/decoder_host.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

namespace zunvelo::decode {

class CodePageService;

struct DecodeStatus {
    enum class Kind { Ok, CannotRead, NotSupported, TooLarge };
    Kind kind = Kind::Ok;
    std::string reason;  // UTF-8, names the file or the code page and the system's reason

    bool ok() const { return kind == Kind::Ok; }
};

class CTextDecoder {
public:
    // Without a service the ICU/iconv/uchardet one is used; without a host nothing is shown.
    // Failures come back as a DecodeStatus; the host only shows the service messages.
    explicit CTextDecoder(DecoderHost* host = nullptr, const CodePageService* service = nullptr);

    // Appends the decoded text to `text`; m_nCodePage holds the code page used.
    DecodeStatus ReadTextFile(const std::filesystem::path& path, std::u16string& text,
                              int requestedCodePage);

    // The same for bytes already in memory (standard input).
    DecodeStatus DecodeBytes(std::span<const std::byte> bytes, std::u16string& text,
                             int requestedCodePage);

    // The code page that automatic recognition (50001) chooses for these bytes.
    int ChooseAutomaticCodePage(std::span<const std::byte> bytes) const;

    // 65001, 1200 or 1201 with `skip` the mark's length, or 50001 with `skip` 0.
    static int CheckByteOrderMark(std::span<const std::byte> bytes, std::size_t& skip);

    int m_nCodePage = 0;

private:
    DecodeStatus Decode(std::span<const std::byte> bytes, std::u16string& text, int requestedCodePage);

    DecoderHost* m_host;
    const CodePageService* m_service;
};

}  // namespace zunvelo::decode
