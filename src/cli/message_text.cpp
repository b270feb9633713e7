#include "cli/message_text.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace zunvelo::cli {
namespace {

struct MessageWords {
    platform::MessageId id;
    std::string_view english;
    std::string_view japanese;  // the window's words, UTF-8
};

// One entry per MessageId, in its order.
constexpr std::array<MessageWords, platform::kMessageIdCount> kWords{{
    {platform::MessageId::None, {}, {}},
    {platform::MessageId::NameTooLong,
     "the formatted file's name would be longer than 260 characters, so it was not saved",
     "整形済みテキストファイルのファイル名の長さが260文字を超えたので保存できませんでした。"},
    {platform::MessageId::DetectionFailed, "the code page could not be detected automatically",
     "文字コードの自動推定ができませんでした。"},
    {platform::MessageId::ConversionFailed, "the text could not be converted from its code page",
     "文字コードの変換ができませんでした。"},
}};

constexpr bool inIdOrder() {
    for (std::size_t i = 0; i < kWords.size(); ++i) {
        if (static_cast<std::size_t>(kWords[i].id) != i) return false;
    }
    return true;
}
static_assert(inIdOrder(), "one entry per MessageId, in its order");

}  // namespace

std::string messageText(const platform::Message& message) {
    if (message.empty()) return {};
    const MessageWords& words = kWords.at(static_cast<std::size_t>(message.id));
    std::string text(words.english);
    text += " (";
    text += words.japanese;
    text += ')';
    return text;
}

std::string failureText(const run::RunResult& result) {
    return result.message.empty() ? result.reason : messageText(result.message);
}

}  // namespace zunvelo::cli
