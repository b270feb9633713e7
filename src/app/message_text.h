#pragma once
// The window's words for the messages of the engine and the decoder.

#include "platform/message.h"

#include <QString>

namespace zunvelo::app {

// Empty for no message.
QString messageText(const platform::Message& message);

}  // namespace zunvelo::app
