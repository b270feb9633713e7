#include "app/window_decoder_host.h"

#include "app/message_box.h"
#include "app/message_text.h"

#include <QCursor>
#include <QGuiApplication>
#include <QString>
#include <QThread>
#include <QWidget>

namespace zunvelo::app {

// The decoder runs on the intake's thread; boxes and cursors belong to the window's.
// A message is waited for, as its box is; the cursor is not.
void WindowDecoderHost::showMessage(const platform::Message& message) {
    const QString text = messageText(message);
    const auto show = [this, text] { MessageBox::show(m_owner, QString(), text); };
    if (QThread::currentThread() == m_owner->thread())
        show();
    else
        QMetaObject::invokeMethod(m_owner, show, Qt::BlockingQueuedConnection);
}

void WindowDecoderHost::beginWaitCursor() {
    QMetaObject::invokeMethod(
        m_owner, [] { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }, Qt::AutoConnection);
}

void WindowDecoderHost::endWaitCursor() {
    QMetaObject::invokeMethod(
        m_owner, [] { QGuiApplication::restoreOverrideCursor(); }, Qt::AutoConnection);
}

}  // namespace zunvelo::app
