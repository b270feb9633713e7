#include "app/message_box.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>

namespace zunvelo::app {

void MessageBox::show(QWidget* owner, const QString& caption, const QString& text) {
    if (s_catcher != nullptr) {
        s_catcher->take(caption, text);
        return;
    }
    // An intake shows the wait cursor; the box needs the ordinary one to be answered.
    const bool waiting = QGuiApplication::overrideCursor() != nullptr;
    if (waiting) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
    box.exec();
    if (waiting) QGuiApplication::restoreOverrideCursor();
}

MessageBox::Catcher::Catcher() : m_previous(s_catcher) { s_catcher = this; }

MessageBox::Catcher::~Catcher() { s_catcher = m_previous; }

}  // namespace zunvelo::app
