// Random bytes read in a random code page of the list, automatic recognition included.
#include "decode/code_page_list.h"
#include "decode/text_decoder.h"
#include "fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zunvelo;
    fuzz::FuzzInput input(data, size);
    const auto pages = decode::codePageList();
    const std::size_t choice = input.takeByte();
    // Most inputs go through recognition, the path every dropped file takes.
    const int codePage =
        choice < 64 ? decode::kAutomaticCodePage : pages[(choice - 64) % pages.size()].codePage;
    decode::TextDecoder decoder;
    std::u16string text;
    const zunvelo::platform::Outcome outcome = decoder.decodeBytes(input.rest(), text, codePage);
    if (outcome.ok() && decoder.codePage() == 0) std::abort();  // success names its page
    return 0;
}
