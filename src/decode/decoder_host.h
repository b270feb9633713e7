#pragma once
// What the decoder needs from its front end: the window shows message boxes and the
// wait cursor, the command-line tool writes lines on standard error.

#include <string_view>

namespace zunvelo::decode {

inline constexpr std::string_view kDetectServiceMessage =
    "文字コードの自動推定ができませんでした。";
inline constexpr std::string_view kConvertServiceMessage = "文字コードの変換ができませんでした。";

class DecoderHost {
public:
    virtual ~DecoderHost() = default;
    virtual void showMessage(std::string_view utf8Text) = 0;
    virtual void beginWaitCursor() {}
    virtual void endWaitCursor() {}
};

}  // namespace zunvelo::decode
