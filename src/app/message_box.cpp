#include "app/message_box.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>

namespace zunvelo::app {

void showOwnedMessage(QWidget* owner, const QString& caption, const QString& text) {
    if (g_messageBoxHook) {
        g_messageBoxHook(caption, text);
        return;
    }
    // An intake shows the wait cursor; the box needs the ordinary one to be answered.
    const bool waiting = QGuiApplication::overrideCursor() != nullptr;
    if (waiting)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
    box.exec();
    if (waiting)
        QGuiApplication::restoreOverrideCursor();
}

}  // namespace zunvelo::app
