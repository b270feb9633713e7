#pragma once
// The formatted text as the clipboard gets it: with the line ends this system's programs
// expect (CR LF on Windows, LF elsewhere). A large result is converted off the window's
// thread, so that a paste of a whole book does not stop the window.

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>

namespace zunvelo::app {

// One pass over the text: each CR LF becomes LF where LF is the line end; a CR alone stays.
QString clipboardLineEnds(const QString& formatted);

// Puts the text `formatted` makes, converted, on the clipboard, then calls `done` on the
// window's thread: at once for a short text, after making and converting it on another
// thread for a long one (`units` long or more; `formatted` must then touch nothing of the
// window). Nothing happens when `context` is gone by then.
void putOnClipboard(QObject* context, std::function<QString()> formatted, std::size_t units,
                    std::function<void()> done = {});

}  // namespace zunvelo::app
