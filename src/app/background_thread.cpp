/*
 * Runs posted jobs on a worker thread by queueing each one to a context object that lives there.
 */
#include "app/background_thread.h"

#include <utility>

namespace zunvelo::app {

BackgroundThread::BackgroundThread() : m_context(new QObject) {
    m_thread.setObjectName(QStringLiteral("background"));
    m_context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
}

BackgroundThread::~BackgroundThread() {
    m_thread.quit();
    // Joined before m_thread is destroyed, as destroying a running QThread aborts the program.
    m_thread.wait();
}

void BackgroundThread::post(std::function<void()> job) {
    QMetaObject::invokeMethod(m_context, std::move(job), Qt::QueuedConnection);
}

}  // namespace zunvelo::app
