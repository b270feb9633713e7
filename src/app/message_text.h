#pragma once
// The window's words for the messages of every layer: Japanese, or English when the
// window is (through its translation).

#include "platform/message.h"

#include <QString>

namespace zunvelo::app {

// The form of a message in the window's language (see fillMessageForm); empty for none.
QString messageForm(platform::MessageId id);

// Empty for no message.
QString messageText(const platform::Message& message);

}  // namespace zunvelo::app
