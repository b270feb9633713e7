#include "decode/text_decoder.h"

#include "decode/code_page_list.h"

namespace zunvelo::decode {

CTextDecoder::CTextDecoder(DecoderHost* host, const CodePageService* service)
    : m_host(host), m_service(service)
{
}

DecodeStatus CTextDecoder::ReadTextFile(const std::filesystem::path&, std::u16string&, int requestedCodePage)
{
    m_nCodePage = requestedCodePage;
    return {DecodeStatus::Kind::NotSupported, "not yet available"};
}

DecodeStatus CTextDecoder::DecodeBytes(std::span<const std::byte>, std::u16string&, int requestedCodePage)
{
    m_nCodePage = requestedCodePage;
    return {DecodeStatus::Kind::NotSupported, "not yet available"};
}

int CTextDecoder::ChooseAutomaticCodePage(std::span<const std::byte>) const { return 932; }

int CTextDecoder::CheckByteOrderMark(std::span<const std::byte>, std::size_t& skip)
{
    skip = 0;
    return kAutomaticCodePage;
}

}  // namespace zunvelo::decode
