// A build made without poppler: every PDF is refused with the reason, never read as text.
#include "decode/pdf_text_reader.h"

namespace zunvelo::decode {

PdfTextReader::PdfTextReader(DecoderHost* host) : m_host(host) {}

platform::Outcome PdfTextReader::readBytes(std::span<const std::byte>, std::u16string&,
                                           std::size_t) {
    m_pages = {};
    m_pageStarts.clear();
    m_lineFacts.clear();
    return platform::Outcome::fail(platform::Failure::CannotRead,
                                   {.id = platform::MessageId::PdfNotReadable});
}

platform::Outcome PdfTextReader::readFile(const std::filesystem::path&, std::u16string& text,
                                          std::size_t textLimit) {
    return readBytes({}, text, textLimit);
}

}  // namespace zunvelo::decode
