#include "app/window_decoder_host.h"

#include "app/message_box.h"

#include <QCursor>
#include <QGuiApplication>
#include <QString>

namespace zunvelo::app {

void WindowDecoderHost::showMessage(std::string_view utf8Text) {
    MessageBox::show(m_owner, QString(),
                     QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size())));
}

void WindowDecoderHost::beginWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

void WindowDecoderHost::endWaitCursor() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace zunvelo::app
