#pragma once
// The tool's words for the messages of every layer: its English, with the window's
// Japanese beside it for the messages the window shows in dialogs, so that both kinds of
// reader understand them.

#include "platform/message.h"
#include "run/formatting_run.h"

#include <string>
#include <string_view>

namespace zunvelo::cli {

// The English form of a message (see fillMessageForm); empty for no message.
std::string_view messageForm(platform::MessageId id);

// "English (日本語。)" for a dialog's message, the English alone otherwise; empty for no
// message.
std::string messageText(const platform::Message& message);

// Why a file failed, in words.
std::string failureText(const run::RunResult& result);

}  // namespace zunvelo::cli
