/*
 * Looks a message up by its exact Japanese text and puts the English in front of it; a message
 * that is not in the table comes back unchanged.
 */
#include "cli/bilingual_message.h"

#include "decode/decoder_host.h"
#include "engine/output/formatted_output.h"

#include <array>
#include <utility>

namespace zunvelo::cli {
namespace {

// The keys are the shared constants themselves, so rewording one where it is defined keeps the
// match here.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kEnglish{{
    {kNameTooLongMessage,
     "the formatted file's name would be longer than 260 characters, so it was not saved"},
    {decode::kDetectServiceMessage, "the code page could not be detected automatically"},
    {decode::kConvertServiceMessage, "the text could not be converted from its code page"},
}};

}  // namespace

std::string bilingualMessage(std::string_view message) {
    for (const auto& [japanese, english] : kEnglish) {
        if (message == japanese) return std::string(english) + " (" + std::string(japanese) + ")";
    }
    return std::string(message);
}

}  // namespace zunvelo::cli
