#pragma once
// One intake at a time: its files formatted one after another, in order, on a background
// thread, while the window keeps answering (Cancel above all). It reports by signals on
// the window's thread; nothing waits in a loop of its own.

#include "app/background_thread.h"
#include "run/formatting_run.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace zunvelo::app {

struct IntakeFile {
    QString path;
    std::optional<int> codePage;  // chosen in the Open dialog; otherwise as the run decides
    bool skipUntakeable = true;   // a dropped name that is no readable file gets no row
};

class IntakeRunner : public QObject {
    Q_OBJECT
public:
    // Formats one file on the background thread; `stop` is asked to end it early.
    using FileRun = std::function<run::RunResult(const std::stop_token& stop)>;
    // Called on the window's thread as the file's turn comes: gives its run, or none for a
    // file that is skipped.
    using Prepare = std::function<FileRun(const IntakeFile& file)>;

    explicit IntakeRunner(Prepare prepare, QObject* parent = nullptr);
    ~IntakeRunner() override;

    // An intake holds the runner from reserve() until finished(): the steps before its
    // files (compiling the rules, the Open dialog) may show boxes, and no second intake
    // may start inside them. False when one is held already.
    bool reserve();
    // Runs the files of the reserved intake; returns at once. No files: finished() comes
    // straight away.
    void run(QList<IntakeFile> files);
    // Ends a reservation that runs no files, without a signal (the window's closing).
    void release() { m_reserved = false; }
    bool isRunning() const { return m_reserved; }
    // Stops the file being formatted and leaves the rest untaken.
    void cancel();

signals:
    // The files begin: there is at least one.
    void started(int fileCount);
    void fileDone(int file, const run::RunResult& result);
    // `done` of the intake's files are taken or skipped.
    void progressed(int done);
    void cancelled();
    // The intake has ended (after its last file, at once for none, or after a cancel).
    void finished();

private:
    void runNext();
    void finish();

    Prepare m_prepare;
    QList<IntakeFile> m_files;
    qsizetype m_next = 0;
    bool m_reserved = false;
    bool m_cancelled = false;
    std::stop_source m_stop;
    BackgroundThread m_thread;  // last: its job may still report while it ends
};

}  // namespace zunvelo::app
