#include "settings/qt_message_catcher.h"

#include <QMutex>
#include <QMutexLocker>

namespace zunvelo::settings {
namespace {

// Qt has one handler for the process; the settings are read on one thread at a time.
QMutex s_mutex;
QString s_first;

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    const QMutexLocker lock(&s_mutex);
    if (s_first.isEmpty()) s_first = message;
}

}  // namespace

QtMessageCatcher::QtMessageCatcher() {
    {
        const QMutexLocker lock(&s_mutex);
        s_first.clear();
    }
    m_previous = qInstallMessageHandler(keepMessage);
}

QtMessageCatcher::~QtMessageCatcher() { qInstallMessageHandler(m_previous); }

QString QtMessageCatcher::firstMessage() const {
    const QMutexLocker lock(&s_mutex);
    return s_first;
}

}  // namespace zunvelo::settings
