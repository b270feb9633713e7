// The window's intakes, by drop and by Open: the rules compiled once, then the files run
// one by one by the intake runner, each getting its row and its mark.
#include "app/file_intake.h"
#include "app/intake_progress.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/message_text.h"
#include "app/open_dialog.h"
#include "app/run_note.h"
#include "app/utf8_text.h"
#include "engine/output/formatted_output.h"

#include <QGuiApplication>

#include <new>
#include <utility>

namespace zunvelo::app {

void MainWindow::takeDroppedFiles(const QStringList& names) {
    startIntake([&names] {
        QList<IntakeFile> files;
        for (const QString& name : names) files.append({name, std::nullopt, true});
        return files;
    });
}

void MainWindow::openFile() {
    startIntake([this] {
        OpenDialog dialog(this);
        const QString path = dialog.run() == QDialog::Accepted ? dialog.selectedPath() : QString();
        if (path.isEmpty()) return QList<IntakeFile>();
        return QList<IntakeFile>{{path, dialog.selectedCodePage(), false}};
    });
}

// The intake holds the runner from its first step: compiling the rules may already show
// a message box, which runs an event loop, and no second intake may start inside it.
void MainWindow::startIntake(const std::function<QList<IntakeFile>()>& chooseFiles) {
    if (!m_intake->reserve()) return;
    m_settings.saveMode(currentMode());  // each intake records the mode it ran in
    compileRules();
    keepRunSettings();
    m_intakeHadFiles = false;
    m_intake->run(chooseFiles());
}

// The rules are compiled once for an intake (compileRules); the rest of the run's
// configuration is taken with them, so that a box ticked while the files are formatted
// changes none of it.
void MainWindow::keepRunSettings() {
    run::RunConfiguration run =
        settings::runConfigurationWithoutRules(configuration(), m_preferences);
    run.rules = std::move(m_run.rules);
    m_run = std::move(run);
}

void MainWindow::cancelIntake() { m_intake->cancel(); }

// The busy cursor while files are formatted (not while the Open dialog is up): the window
// still answers, Cancel above all. The progress row shows from the first file to the last.
void MainWindow::showIntakeStarted(int fileCount) {
    m_intakeHadFiles = true;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    m_resultList->clear();
    m_intakeProgress->begin(fileCount);
}

void MainWindow::endIntake() {
    if (m_intakeHadFiles) {
        previewLastFormatted();
        m_intakeProgress->end();
        QGuiApplication::restoreOverrideCursor();
    }
    closeIfRequested();
    emit intakeFinished();
}

namespace {

// Whatever the run throws fails this file alone: the file gets its "x" and the intake
// goes on with the next one.
run::RunResult guardedRun(const QString& path, const std::function<run::RunResult()>& run) {
    const auto failed = [&path](platform::MessageId id, const char* why) {
        return run::RunResult::failed(platform::Failure::Unexpected,
                                      {.id = id, .file = path.toStdString(), .detail = why});
    };
    try {
        return run();
    } catch (const std::bad_alloc&) {
        return failed(platform::MessageId::OutOfMemory, "");
    } catch (const std::exception& error) {
        return failed(platform::MessageId::CannotFormat, error.what());
    } catch (...) {
        return failed(platform::MessageId::CannotFormat, "");
    }
}

}  // namespace

IntakeRunner::FileRun MainWindow::prepareFileRun(const IntakeFile& file) {
    if (file.skipUntakeable && !isTakeableFile(file.path))
        return {};  // files not taken get no row and no mark
    m_intakePath = file.path;
    m_intakeRow = m_resultList->addRow(file.path);
    emit fileBegun(m_intakeRow);
    if (file.codePage) m_requestedCodePage = *file.codePage;
    run::RunOptions options;
    options.requestedCodePage = m_requestedCodePage;
    options.codePageCarried =
        !file.codePage;  // a page chosen in the open dialog is the user's word
    options.host = &m_decoderHost;
    options.progress = [this](double share) { m_intakeProgress->setFileShare(share); };
    return [this, path = file.path, options = std::move(options),
            failure = std::exchange(m_nextRunFailure, nullptr)](const std::stop_token& stop) {
        return guardedRun(path, [&] {
            if (failure) std::rethrow_exception(failure);
            run::RunOptions run = options;
            run.stop = stop;
            const run::RunSource source = run::RunSource::file(toFileSystemPath(path));
            return zunvelo::run::formatFile(source, run::BesideInput{}, m_run, run);
        });
    };
}

void MainWindow::takeFileResult(const run::RunResult& result) {
    // The next file is asked for the code page this one was read with, as long as the
    // decoder got far enough to choose one.
    if (result.codePage != 0) m_requestedCodePage = result.codePage;
    if (result.mark() == platform::Mark::Ok) {
        m_lastFormattedPath = m_intakePath;
        m_lastFormattedCodePage = result.codePage != 0 ? result.codePage : m_requestedCodePage;
    }
    if (result.failure == platform::Failure::NameTooLong)
        MessageBox::show(this, QString::fromStdString(m_settings.applicationName()),
                         messageText(result.message));
    showResult(m_intakeRow, result);
}

void MainWindow::showResult(int row, const run::RunResult& result) {
    m_resultList->setResult(row, fromUtf8(markText(result.mark())), runNote(result));
    if (result.mark() == platform::Mark::Ok)
        m_resultList->setFormattedFile(row, fromFileSystemPath(result.outputPath));
}

}  // namespace zunvelo::app
