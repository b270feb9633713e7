/*
 * Takes a list of files through a background thread one at a time. runNext posts a single job and
 * returns; the job's queued call comes back to this object's thread, emits the results and calls
 * runNext again, so the job itself touches neither the list nor the counter. reserve() comes
 * before run(), and finish() gives the reservation up.
 */
#include "app/intake_runner.h"

#include <utility>

namespace zunvelo::app {

IntakeRunner::IntakeRunner(Prepare prepare, QObject* parent)
    : QObject(parent), m_prepare(std::move(prepare)) {}

IntakeRunner::~IntakeRunner() { m_stop.request_stop(); }

bool IntakeRunner::reserve() {
    if (m_reserved) return false;
    m_reserved = true;
    m_cancelled = false;
    // A stop source stays stopped once asked, so each reservation takes a fresh one.
    m_stop = std::stop_source();
    return true;
}

void IntakeRunner::run(QList<IntakeFile> files) {
    m_files = std::move(files);
    m_next = 0;
    if (!m_files.isEmpty()) emit started(static_cast<int>(m_files.size()));
    runNext();
}

void IntakeRunner::cancel() {
    if (!m_reserved || m_cancelled) return;
    m_cancelled = true;
    // The file in hand still reports fileDone; runNext then sees the flag and finishes.
    m_stop.request_stop();
    emit cancelled();
}

// Skipped files are passed at once; a file that runs comes back through a queued call.
void IntakeRunner::runNext() {
    while (!m_cancelled && m_next < m_files.size()) {
        const int file = static_cast<int>(m_next++);
        FileRun fileRun = m_prepare(m_files[file]);
        if (!fileRun) {
            emit progressed(file + 1);
            continue;
        }
        m_thread.post([this, file, fileRun = std::move(fileRun), stop = m_stop.get_token()] {
            run::RunResult result = fileRun(stop);
            QMetaObject::invokeMethod(
                this,
                [this, file, result = std::move(result)] {
                    emit fileDone(file, result);
                    emit progressed(file + 1);
                    runNext();
                },
                Qt::QueuedConnection);
        });
        return;
    }
    finish();
}

void IntakeRunner::finish() {
    m_files.clear();
    // Cleared before the signal, so a slot on finished() can reserve again.
    m_reserved = false;
    emit finished();
}

}  // namespace zunvelo::app
