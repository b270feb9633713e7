#pragma once
// Message boxes are owned by the window, so they stay above it and block its input.

#include <QString>

#include <functional>

class QWidget;

namespace zunvelo::app {

// OK only, no icon. `caption` may be empty.
void showOwnedMessage(QWidget* owner, const QString& caption, const QString& text);

// When set, boxes are handed here instead of shown, so tests never wait on a modal loop.
inline std::function<void(const QString& caption, const QString& text)> g_messageBoxHook;

}  // namespace zunvelo::app
