// Random bytes read as a PDF's text layer: whatever poppler makes of them comes back as
// text or as a reason, never as a crash, a hang or words on the console.
#include "decode/pdf_text_reader.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zunvelo;
    decode::PdfTextReader reader;
    reader.setTimeLimit(std::chrono::seconds(5));
    std::u16string text;
    const zunvelo::platform::Outcome outcome =
        reader.readBytes(std::as_bytes(std::span(data, size)), text, 1 << 24);
    // Success means some page had text; a failure gives a message and leaves no text.
    if (outcome.ok() && (text.empty() || reader.pages().withoutText >= reader.pages().count))
        std::abort();
    if (!outcome.ok() && (!text.empty() || outcome.message.empty())) std::abort();
    return 0;
}
