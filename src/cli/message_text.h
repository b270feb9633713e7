#pragma once
// The tool's words for the messages of the engine and the decoder: its English, with the
// window's Japanese beside it so that both kinds of reader understand them.

#include "platform/message.h"
#include "run/formatting_run.h"

#include <string>

namespace zunvelo::cli {

// "English (日本語。)"; empty for no message.
std::string messageText(const platform::Message& message);

// Why a file failed: its message in words, or else its reason.
std::string failureText(const run::RunResult& result);

}  // namespace zunvelo::cli
