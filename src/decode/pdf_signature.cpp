// Telling a PDF by its first bytes, with or without poppler to read it.
#include "decode/pdf_text_reader.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

namespace zunvelo::decode {

bool PdfTextReader::isPdf(std::span<const std::byte> bytes) {
    constexpr std::string_view kMagic = "%PDF-";
    const std::size_t window = std::min(bytes.size(), kPdfLeadingJunk + kMagic.size());
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), window);
    return head.find(kMagic) != std::string_view::npos;
}

bool PdfTextReader::isPdfFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream file(path, std::ios::binary);
    std::array<char, kPdfHeadBytes> head{};
    file.read(head.data(), head.size());
    return isPdf(std::as_bytes(std::span(head.data(), std::size_t(file.gcount()))));
}

}  // namespace zunvelo::decode
