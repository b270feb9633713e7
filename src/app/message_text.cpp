#include "app/message_text.h"

#include "app/utf8_text.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace zunvelo::app {
namespace {

struct MessageWords {
    platform::MessageId id;
    std::string_view text;  // UTF-8
};

// One entry per MessageId, in its order.
constexpr std::array<MessageWords, platform::kMessageIdCount> kWords{{
    {platform::MessageId::None, {}},
    {platform::MessageId::NameTooLong,
     "整形済みテキストファイルのファイル名の長さが260文字を超えたので保存できませんでした。"},
    {platform::MessageId::DetectionFailed, "文字コードの自動推定ができませんでした。"},
    {platform::MessageId::ConversionFailed, "文字コードの変換ができませんでした。"},
}};

constexpr bool inIdOrder() {
    for (std::size_t i = 0; i < kWords.size(); ++i) {
        if (static_cast<std::size_t>(kWords[i].id) != i) return false;
    }
    return true;
}
static_assert(inIdOrder(), "one entry per MessageId, in its order");

}  // namespace

QString messageText(const platform::Message& message) {
    return fromUtf8(kWords.at(static_cast<std::size_t>(message.id)).text);
}

}  // namespace zunvelo::app
