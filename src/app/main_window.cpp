#include "app/main_window.h"

#include "app/dialog_units.h"
#include "app/file_intake.h"
#include "app/intake_progress.h"
#include "app/kind_row.h"
#include "app/message_box.h"
#include "app/open_dialog.h"
#include "app/run_note.h"
#include "engine/formatted_output.h"
#include "ui_main_window.h"
#include "version.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>

#include <algorithm>
#include <limits>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace zunvelo::app {
namespace {

constexpr char kStyleFailedPattern[] = "QLineEdit { border: 2px solid #d00000; }";

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The busy cursor while files are formatted (not while the Open dialog is up): the
// window still answers, Cancel above all.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The progress row for the files of one intake, from their first to their last.
class ProgressShown {
public:
    ProgressShown(IntakeProgress& progress, qsizetype fileCount) : m_progress(progress) {
        m_progress.begin(static_cast<int>(fileCount));
    }
    ~ProgressShown() { m_progress.end(); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

private:
    IntakeProgress& m_progress;
};

// Saved settings that could not be used, in one box: the file, and each value with what
// stands in for it.
QString settingsProblemText(const std::vector<settings::SettingsProblem>& problems) {
    using Kind = settings::SettingsProblem::Kind;
    const QString file = QString::fromStdString(problems.front().file);
    if (problems.front().kind != Kind::WrongType) {
        return QStringLiteral("保存された設定を読み込めませんでした。組み込みの設定で続けます。\n"
                              "ファイル：%1")
            .arg(file);
    }
    QString text =
        QStringLiteral("保存された設定の値を解釈できませんでした。組み込みの値で続けます。\n"
                       "ファイル：%1")
            .arg(file);
    for (const settings::SettingsProblem& problem : problems)
        text += QStringLiteral("\n値：%1（組み込みの値：%2）")
                    .arg(QString::fromStdString(problem.value),
                         QString::fromStdString(problem.builtInValue));
    return text;
}

// The files are only read: a drag offered as a move must never let the file manager
// delete its originals afterwards.
void acceptAsCopy(QDropEvent& event) {
    event.setDropAction(Qt::CopyAction);
    event.accept();
}

}  // namespace

// Marks an intake as running from its first step (compiling the rules may already show
// a message box, which runs an event loop) to its last, so that no second intake can
// start inside it.
class MainWindow::IntakeScope {
public:
    explicit IntakeScope(MainWindow& window) : m_window(window) {
        m_window.m_intakeRunning = true;
        m_window.m_intakeCancelled = false;
        m_window.m_stop = std::stop_source();
    }
    ~IntakeScope() { m_window.m_intakeRunning = false; }
    IntakeScope(const IntakeScope&) = delete;
    IntakeScope& operator=(const IntakeScope&) = delete;

private:
    MainWindow& m_window;
};

MainWindow::MainWindow(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::MainWindow>()) {
    m_ui->setupUi(this);
    findRows();
    m_resultList = std::make_unique<ResultList>(m_ui->resultList);
    m_intakeProgress = new IntakeProgress(m_ui->resultList);
    connect(m_intakeProgress, &IntakeProgress::cancelRequested, this, &MainWindow::cancelIntake);
    initialise();
}

MainWindow::~MainWindow() = default;

void MainWindow::findRows() {
    for (const KindRow& row : kKindRows) {
        const auto index = static_cast<std::size_t>(row.kind);
        m_checkBoxes[index] = findChild<QCheckBox*>(checkBoxName(row.kind));
        m_editBoxes[index] = findChild<QLineEdit*>(editBoxName(row.kind));
        Q_ASSERT(m_checkBoxes[index] != nullptr && m_editBoxes[index] != nullptr);
        m_checkBoxes[index]->setProperty(kControlIdProperty, row.checkBoxId);
        m_editBoxes[index]->setProperty(kControlIdProperty, row.editBoxId);
    }
}

QCheckBox* MainWindow::checkBox(ElementKind kind) const {
    return m_checkBoxes[static_cast<std::size_t>(kind)];
}

QLineEdit* MainWindow::editBox(ElementKind kind) const {
    return m_editBoxes[static_cast<std::size_t>(kind)];
}

void MainWindow::initialise() {
    setWindowTitle(QStringLiteral("Zunvelo ") + QLatin1String(kShortVersion));
    QIcon icon;
    for (const int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/icons/zunvelo-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);

    // The template's geometry is in dialog units of the window's font; the menu bar
    // sits above the client area as a dialog's menu does.
    convertDialogGeometry(m_ui->clientArea, baseUnitsFor(font()));
    const int menuHeight = m_ui->menuBar->sizeHint().height();
    m_ui->menuBar->setGeometry(0, 0, m_ui->clientArea->width(), menuHeight);
    m_ui->clientArea->move(0, menuHeight);
    m_ui->modeBox->setFixedHeight(
        std::max(m_ui->modeBox->height(), m_ui->modeBox->sizeHint().height()));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(m_ui->clientArea->width(), menuHeight + m_ui->clientArea->height());
    // A dialog frame: no dragging it smaller than its controls; maximising stays possible.
    setMinimumSize(size());
    move(0, 0);  // the top-left corner of the screen, not centred
    showClippedCaptionsAsToolTips();

    setAcceptDrops(true);
    for (QLineEdit* edit : m_editBoxes) {
        edit->setAcceptDrops(false);  // dropped files are taken in, never pasted as text
        edit->setMaxLength(std::numeric_limits<int>::max());
    }
    for (const ElementKind kind : kWindowRowOrder)
        connect(editBox(kind), &QLineEdit::textEdited, this,
                [this, kind] { recheckMarkedPattern(kind); });

    connect(m_ui->openAction, &QAction::triggered, this, &MainWindow::openFile);
    connect(m_ui->exitAction, &QAction::triggered, this, &MainWindow::exit);

    for (const std::u16string_view entry : settings::kModeEntries)
        m_ui->modeBox->addItem(
            QString::fromUtf16(entry.data(), static_cast<qsizetype>(entry.size())));
    m_ui->modeBox->setCurrentIndex(-1);

    loadSettings();
    editBox(ElementKind::Title)->setFocus();
}

// The controls keep the template's sizes; where a font's caption is wider than its
// control ("Caption (図)" and "Caption (表)" differ only at the end), the whole caption
// shows on hovering.
void MainWindow::showClippedCaptionsAsToolTips() {
    for (QAbstractButton* box : m_ui->clientArea->findChildren<QAbstractButton*>()) {
        if (box->sizeHint().width() > box->width()) box->setToolTip(box->text());
    }
    for (QLabel* label : m_ui->clientArea->findChildren<QLabel*>()) {
        if (label->sizeHint().width() > label->width()) label->setToolTip(label->text());
    }
}

void MainWindow::loadSettings() {
    std::vector<settings::SettingsProblem> problems;
    showConfiguration(m_settings.load(problems));
    if (problems.empty()) return;
    // Told once, over the window as it first shows rather than before it.
    QMetaObject::invokeMethod(
        this,
        [this, text = settingsProblemText(problems)] { MessageBox::show(this, QString(), text); },
        Qt::QueuedConnection);
}

// What is saved of a pattern is the rule it compiled to: a pattern that did not compile
// leaves the one before it.
void MainWindow::saveSettings() {
    compileRules();
    m_settings.save(configuration());
}

void MainWindow::showConfiguration(const settings::Configuration& configuration) {
    if (configuration.mode) m_ui->modeBox->setCurrentIndex(static_cast<int>(*configuration.mode));
    for (const ElementKind kind : kWindowRowOrder) {
        const auto index = static_cast<std::size_t>(kind);
        checkBox(kind)->setChecked(configuration.uses[index]);
        editBox(kind)->setText(QString::fromStdU16String(configuration.patterns[index]));
    }
}

settings::Configuration MainWindow::configuration() const {
    settings::Configuration configuration;
    configuration.mode = currentMode();
    configuration.uses = currentUseStates();
    configuration.patterns = m_rules.texts();
    return configuration;
}

// The box's entries are the modes in order; no selection is no mode.
std::optional<OutputMode> MainWindow::currentMode() const {
    const int index = m_ui->modeBox->currentIndex();
    if (index < 0) return std::nullopt;
    return static_cast<OutputMode>(index);
}

void MainWindow::compileRules() {
    PatternTexts patterns;
    for (const ElementKind kind : kWindowRowOrder)
        patterns[static_cast<std::size_t>(kind)] = editBox(kind)->text().toStdU16String();
    const std::vector<PatternError> errors = m_rules.compileRules(patterns);
    for (const ElementKind kind : kWindowRowOrder) {
        if (patterns[static_cast<std::size_t>(kind)].empty())
            continue;  // an empty box keeps its rule, and its mark
        const auto error = std::ranges::find(errors, kind, &PatternError::kind);
        markPatternBox(kind, error != errors.end());
        if (error != errors.end()) {
            // The kind keeps its previous rule; the user learns which box and why, and
            // whether there was a previous rule to keep at all.
            const bool kept = m_rules.rule(kind).isSet();
            MessageBox::show(this, QString(),
                             QStringLiteral("正規表現を解釈できませんでした。%1\n項目：%2\n%3")
                                 .arg(kept ? QStringLiteral("前の設定のまま続けます。")
                                           : QStringLiteral("この項目は規則のないまま続けます。"),
                                      captionOf(kind), QString::fromStdString(error->describe())));
        }
    }
}

void MainWindow::markPatternBox(ElementKind kind, bool failed) {
    editBox(kind)->setStyleSheet(failed ? QString::fromLatin1(kStyleFailedPattern) : QString());
}

void MainWindow::recheckMarkedPattern(ElementKind kind) {
    QLineEdit* edit = editBox(kind);
    if (edit->styleSheet().isEmpty()) return;
    RuleSet scratch;
    if (edit->text().isEmpty() || !scratch.compileRule(kind, edit->text().toStdU16String()))
        markPatternBox(kind, false);
}

UseStates MainWindow::currentUseStates() const {
    UseStates uses{};
    for (const ElementKind kind : kWindowRowOrder)
        uses[static_cast<std::size_t>(kind)] = checkBox(kind)->isChecked();
    return uses;
}

void MainWindow::takeDroppedFiles(const QStringList& names) {
    if (m_intakeRunning) return;
    {
        IntakeScope scope(*this);
        m_settings.saveMode(currentMode());  // each intake records the mode it ran in
        compileRules();
        keepRunSettings();
        if (!names.isEmpty()) {
            const BusyCursor busy;
            m_resultList->clear();
            const ProgressShown progress(*m_intakeProgress, names.size());
            int done = 0;
            for (const QString& name : names) {
                if (m_intakeCancelled) break;  // files not begun get no row and no mark
                if (isTakeableFile(name)) {
                    const int row = m_resultList->addRow(name);
                    emit fileBegun(row);
                    showResult(row, runFile(name));
                }
                m_intakeProgress->setFilesDone(++done);
            }
        }
    }
    closeIfRequested();
    emit intakeFinished();
}

void MainWindow::openFile() {
    if (m_intakeRunning) return;
    {
        IntakeScope scope(*this);
        m_settings.saveMode(currentMode());  // each intake records the mode it ran in
        compileRules();
        keepRunSettings();
        OpenDialog dialog(this);
        const QString path = dialog.run() == QDialog::Accepted ? dialog.selectedPath() : QString();
        if (!path.isEmpty()) {
            const BusyCursor busy;
            m_resultList->clear();
            const ProgressShown progress(*m_intakeProgress, 1);
            const int row = m_resultList->addRow(path);
            emit fileBegun(row);
            showResult(row, runFile(path, dialog.selectedCodePage()));
            m_intakeProgress->setFilesDone(1);
        }
    }
    closeIfRequested();
    emit intakeFinished();
}

// The rules are compiled once for an intake; the use states and the mode are taken with
// them, so that a box ticked while the files are formatted changes none of them.
void MainWindow::keepRunSettings() {
    m_runUses = currentUseStates();
    m_runMode = currentMode().value_or(OutputMode::Normal);
}

void MainWindow::cancelIntake() {
    if (!m_intakeRunning || m_intakeCancelled) return;
    m_intakeCancelled = true;
    m_stop.request_stop();
    m_intakeProgress->showCancelling();
}

// Files are formatted one at a time, in order, each on a thread of its own, while this
// thread goes on painting and answering (Cancel, Esc, the decoder's boxes). The
// intake's guard keeps a second intake, Open and closing out meanwhile.
RunResult MainWindow::runInBackground(const std::function<RunResult()>& work) {
    RunResult result;
    std::exception_ptr failure;
    QEventLoop loop;
    {
        const std::jthread worker([&] {
            try {
                result = work();
            } catch (...) {
                failure = std::current_exception();
            }
            QMetaObject::invokeMethod(
                &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
        loop.exec();
    }
    if (failure) std::rethrow_exception(failure);
    return result;
}

RunResult MainWindow::runFile(const QString& path, std::optional<int> codePage) {
    // An exception must not leave through the event loop: the file gets its "x" and the
    // intake goes on with the next one.
    const auto failed = [&path](const char* why) {
        return RunResult::failed(Failure::Unexpected, path.toStdString() + ": " + why);
    };
    try {
        return formatFile(path, codePage);
    } catch (const std::bad_alloc&) {
        return failed("out of memory");
    } catch (const std::exception& error) {
        return failed(error.what());
    } catch (...) {
        return failed("unexpected error");
    }
}

RunResult MainWindow::formatFile(const QString& path, std::optional<int> codePage) {
    if (m_nextRunFailure) std::rethrow_exception(std::exchange(m_nextRunFailure, nullptr));
    if (codePage) m_requestedCodePage = *codePage;
    RunOptions options;
    options.uses = m_runUses;
    options.mode = m_runMode;
    options.requestedCodePage = m_requestedCodePage;
    options.host = &m_decoderHost;
    options.stop = m_stop.get_token();
    options.progress = [this](double share) { m_intakeProgress->setFileShare(share); };
    const RunSource source = RunSource::file(toFileSystemPath(path));
    const RunResult result = runInBackground(
        [&] { return zunvelo::formatFile(source, BesideInput{}, m_rules, options); });
    // The next file is asked for the code page this one was read with, as long as the
    // decoder got far enough to choose one.
    if (result.codePage != 0) m_requestedCodePage = result.codePage;
    if (result.failure == Failure::NameTooLong)
        MessageBox::show(this, QString::fromStdString(m_settings.applicationName()),
                         fromUtf8(kNameTooLongMessage));
    return result;
}

void MainWindow::showResult(int row, const RunResult& result) {
    m_resultList->setResult(row, fromUtf8(markText(result.mark())), runNote(result));
    if (result.mark() == Mark::Ok)
        m_resultList->setFormattedFile(row, fromFileSystemPath(result.outputPath));
}

void MainWindow::saveAndAccept() { saveAndClose(QDialog::Accepted); }

void MainWindow::saveAndReject() { saveAndClose(QDialog::Rejected); }

// A close asked for during an intake waits for its end. Saving may show a box about a
// pattern; nothing may start inside the closing either.
void MainWindow::saveAndClose(DialogCode code) {
    if (m_intakeRunning) {
        m_closeRequested = true;
        return;
    }
    {
        IntakeScope scope(*this);
        saveSettings();
        m_closeRequested = false;
    }
    QDialog::done(code);
}

void MainWindow::exit() { saveAndAccept(); }

void MainWindow::closeIfRequested() {
    if (m_closeRequested) {
        m_closeRequested = false;
        saveAndReject();
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // No push buttons here: Enter is the OK command and Escape the Cancel command.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: saveAndAccept(); return;
    case Qt::Key_Escape:
        // During an intake Escape stops it; the window stays.
        if (m_intakeRunning)
            cancelIntake();
        else
            saveAndReject();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_intakeRunning) {
        m_closeRequested = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Only local files are taken in; a drag of anything else is refused at the door.
    if (!m_intakeRunning && (event->possibleActions() & Qt::CopyAction) &&
        !localPathsOf(*event->mimeData()).isEmpty()) {
        acceptAsCopy(*event);
    } else {
        event->ignore();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QStringList paths = localPathsOf(*event->mimeData());
    if (m_intakeRunning || paths.isEmpty()) {
        event->ignore();
        return;
    }
    acceptAsCopy(*event);
    // The file manager waits until the drop event returns; the intake runs right after.
    QMetaObject::invokeMethod(
        this, [this, paths] { takeDroppedFiles(paths); }, Qt::QueuedConnection);
}

}  // namespace zunvelo::app
