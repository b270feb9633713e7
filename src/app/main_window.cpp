#include "app/main_window.h"

#include "app/file_intake.h"
#include "app/help_window.h"
#include "app/intake_progress.h"
#include "app/kind_row.h"
#include "app/message_box.h"
#include "app/message_text.h"
#include "app/pattern_compiler.h"
#include "app/preview_panel.h"
#include "app/window_language.h"
#include "ui_main_window.h"
#include "version.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>

#include <algorithm>
#include <limits>
#include <vector>

namespace zunvelo::app {
namespace {

constexpr char kStyleFailedPattern[] = "QLineEdit { border: 2px solid #d00000; }";
// Under the boxes at a start, for each pattern kept from the last session uncompiled.
constexpr char kTypedPatternNote[] =
    QT_TRANSLATE_NOOP("MainWindow", "正規表現を解釈できませんでした。項目：%1\n%2");

// The mode entries for the translation (settings::kModeEntries holds the texts).
[[maybe_unused]] constexpr const char* kModeEntryTexts[] = {
    QT_TRANSLATE_NOOP("MainWindow", "通常整形（不要な改行を削除する）"),
    QT_TRANSLATE_NOOP("MainWindow", "拡張整形（通常整形に加え、文の属性を出力します）"),
};

// Saved settings that could not be used, in one box: the file, and each value with what
// stands in for it.
QString settingsProblemText(const std::vector<settings::SettingsProblem>& problems) {
    using Kind = settings::SettingsProblem::Kind;
    const QString file = QString::fromStdString(problems.front().file);
    if (problems.front().kind != Kind::WrongType) {
        return QCoreApplication::translate(
                   "MainWindow",
                   "保存された設定を読み込めませんでした。組み込みの設定で続けます。\n"
                   "ファイル：%1")
            .arg(file);
    }
    QString text =
        QCoreApplication::translate(
            "MainWindow", "保存された設定の値を解釈できませんでした。組み込みの値で続けます。\n"
                          "ファイル：%1")
            .arg(file);
    for (const settings::SettingsProblem& problem : problems)
        text += QCoreApplication::translate("MainWindow", "\n値：%1（組み込みの値：%2）")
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

MainWindow::MainWindow(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::MainWindow>()) {
    m_ui->setupUi(this);
    findRows();
    m_resultList = std::make_unique<ResultList>(m_ui->resultList);
    m_intakeProgress = new IntakeProgress(m_ui->resultList);
    connect(m_intakeProgress, &IntakeProgress::cancelRequested, this, &MainWindow::cancelIntake);
    m_intake =
        new IntakeRunner([this](const IntakeFile& file) { return prepareFileRun(file); }, this);
    connect(m_intake, &IntakeRunner::started, this, &MainWindow::showIntakeStarted);
    connect(m_intake, &IntakeRunner::fileDone, this,
            [this](int, const run::RunResult& result) { takeFileResult(result); });
    connect(m_intake, &IntakeRunner::progressed, m_intakeProgress, &IntakeProgress::setFilesDone);
    connect(m_intake, &IntakeRunner::cancelled, m_intakeProgress, &IntakeProgress::showCancelling);
    connect(m_intake, &IntakeRunner::finished, this, &MainWindow::endIntake);
    initialise();
}

// A window that goes while an intake runs (closing is put off until its end, so only a
// test or the session's end does this): the file in hand is stopped and waited for before
// the rules it reads go, and the busy cursor goes with the window.
MainWindow::~MainWindow() {
    const bool busy = m_intake->isRunning() && m_intakeHadFiles;
    delete m_intake;
    if (busy) QGuiApplication::restoreOverrideCursor();
}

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

QCheckBox* MainWindow::checkBox(engine::ElementKind kind) const {
    return m_checkBoxes[static_cast<std::size_t>(kind)];
}

QLineEdit* MainWindow::editBox(engine::ElementKind kind) const {
    return m_editBoxes[static_cast<std::size_t>(kind)];
}

void MainWindow::initialise() {
    setWindowTitle(QStringLiteral("Zunvelo ") + QLatin1String(kShortVersion));
    QIcon icon;
    for (const int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/icons/zunvelo-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);

    m_preferences = m_preferencesStore.load();
    m_english = WindowLanguage::english();
    m_preview = new PreviewPanel(this);
    buildLayout();
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    move(0, 0);  // the top-left corner of the screen, not centred
    showClippedCaptionsAsToolTips();

    setAcceptDrops(true);
    for (QLineEdit* edit : m_editBoxes) {
        edit->setAcceptDrops(false);  // dropped files are taken in, never pasted as text
        edit->setMaxLength(std::numeric_limits<int>::max());
    }
    for (const engine::ElementKind kind : engine::kWindowRowOrder)
        connect(editBox(kind), &QLineEdit::textEdited, this,
                [this, kind] { recheckMarkedPattern(kind); });

    connect(m_ui->openAction, &QAction::triggered, this, &MainWindow::openFile);
    connect(m_ui->exitAction, &QAction::triggered, this, &MainWindow::exit);
    setUpMenus();

    // Shown in the window's language; what is saved is the entry's own text, by its index.
    for (const std::u16string_view entry : settings::kModeEntries)
        m_ui->modeBox->addItem(QCoreApplication::translate(
            "MainWindow",
            QString::fromUtf16(entry.data(), static_cast<qsizetype>(entry.size())).toUtf8()));
    m_ui->modeBox->setCurrentIndex(-1);

    loadSettings();
    showTypedPatterns();
    editBox(engine::ElementKind::Title)->setFocus();

    for (const engine::ElementKind kind : engine::kWindowRowOrder) {
        showEdgeSpaces(kind);
        connect(editBox(kind), &QLineEdit::textChanged, this,
                [this, kind] { showEdgeSpaces(kind); });
        connect(editBox(kind), &QLineEdit::textChanged, this, &MainWindow::updatePreview);
        connect(checkBox(kind), &QCheckBox::toggled, this, &MainWindow::updatePreview);
    }
    connect(m_ui->modeBox, &QComboBox::currentIndexChanged, this, &MainWindow::updatePreview);
    connect(m_preview, &PreviewPanel::shown, this, &MainWindow::markPreviewErrors);
    connectRuleRequests();
    updatePreview();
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
    for (const engine::ElementKind kind : engine::kWindowRowOrder) {
        const auto index = static_cast<std::size_t>(kind);
        checkBox(kind)->setChecked(configuration.uses[index]);
        editBox(kind)->setText(QString::fromStdU16String(configuration.patterns[index]));
    }
}

settings::Configuration MainWindow::configuration() const {
    settings::Configuration configuration;
    configuration.mode = currentMode();
    configuration.uses = currentUseStates();
    configuration.patterns = m_run.rules.texts();
    return configuration;
}

// The box's entries are the modes in order; no selection is no mode.
std::optional<engine::OutputMode> MainWindow::currentMode() const {
    const int index = m_ui->modeBox->currentIndex();
    if (index < 0) return std::nullopt;
    return static_cast<engine::OutputMode>(index);
}

// Each box's text over the rules compiled last; a box whose pattern does not compile keeps
// its kind's previous rule, and the user learns which box and why, and whether there was
// a previous rule to keep at all.
void MainWindow::compileRules() {
    const engine::PatternTexts patterns = boxTexts();
    const std::vector<engine::PatternError> errors =
        PatternCompiler::shared().compileOver(m_run.rules, patterns);
    framePatternBoxes(errors);
    // What the user typed outlives the window when it did not compile (see
    // showTypedPatterns); its rule keeps the text before. A box that compiles, or is
    // emptied, forgets it.
    for (const engine::ElementKind kind : engine::kWindowRowOrder) {
        const auto index = static_cast<std::size_t>(kind);
        const auto error = std::ranges::find(errors, kind, &engine::PatternError::kind);
        m_preferences.typedPatterns[index] =
            error != errors.end()
                ? settings::TypedPattern{patterns[index],
                                         messageText(error->asMessage()).toStdString()}
                : settings::TypedPattern{};
    }
    for (const engine::PatternError& error : errors) {
        const bool kept = m_run.rules.rule(error.kind).isSet();
        MessageBox::show(
            this, QString(),
            QCoreApplication::translate("MainWindow",
                                        "正規表現を解釈できませんでした。%1\n項目：%2\n%3")
                .arg(kept ? QCoreApplication::translate("MainWindow", "前の設定のまま続けます。")
                          : QCoreApplication::translate("MainWindow",
                                                        "この項目は規則のないまま続けます。"),
                     captionOf(error.kind), messageText(error.asMessage())));
    }
}

engine::PatternTexts MainWindow::boxTexts() const {
    engine::PatternTexts patterns;
    for (const engine::ElementKind kind : engine::kWindowRowOrder)
        patterns[static_cast<std::size_t>(kind)] = editBox(kind)->text().toStdU16String();
    return patterns;
}

// The one place a box gets or loses its red frame: of the boxes that hold a pattern, one
// whose pattern is among `errors` gets it and any other loses it; an empty box keeps its
// rule, and its mark. While the user types in a box (`typedIn`) its frame can only go:
// the preview brings it back if the pattern still does not compile.
void MainWindow::framePatternBoxes(const std::vector<engine::PatternError>& errors,
                                   std::optional<engine::ElementKind> typedIn) {
    for (const engine::ElementKind kind : engine::kWindowRowOrder) {
        QLineEdit* edit = editBox(kind);
        const bool failed =
            std::ranges::find(errors, kind, &engine::PatternError::kind) != errors.end();
        if (typedIn) {
            if (kind != *typedIn || failed) continue;
        } else if (edit->text().isEmpty()) {
            continue;
        }
        edit->setStyleSheet(failed ? QString::fromLatin1(kStyleFailedPattern) : QString());
        if (!failed) showEdgeSpaces(kind);
    }
}

// A space at a pattern's start or end takes part in every match and cannot be seen: a box
// that is not framed tells of it on hovering, with the spaces shown as ␣.
void MainWindow::showEdgeSpaces(engine::ElementKind kind) {
    QLineEdit* edit = editBox(kind);
    if (!edit->styleSheet().isEmpty()) return;  // the frame's reason has the tooltip
    const QString text = edit->text();
    const bool edges = !text.isEmpty() && (text.front() == u' ' || text.back() == u' ');
    edit->setToolTip(
        edges ? tr("パターンの端に空白があります：%1").arg(HelpWindow::withVisibleEdgeSpaces(text))
              : QString());
}

// The patterns that did not compile when the window last closed come back in their boxes,
// framed, with the reason, and are not compiled: the rules hold what compiled.
void MainWindow::showTypedPatterns() {
    QStringList notes;
    for (const engine::ElementKind kind : engine::kWindowRowOrder) {
        const settings::TypedPattern& typed =
            m_preferences.typedPatterns[static_cast<std::size_t>(kind)];
        if (typed.text.empty()) continue;
        const QString reason = QString::fromStdString(typed.reason);
        QLineEdit* edit = editBox(kind);
        edit->setText(QString::fromStdU16String(typed.text));
        edit->setStyleSheet(QString::fromLatin1(kStyleFailedPattern));
        edit->setToolTip(reason);
        notes.push_back(QCoreApplication::translate("MainWindow", kTypedPatternNote)
                            .arg(captionOf(kind), reason));
    }
    if (!notes.isEmpty()) showNote(notes.join(u'\n'));
}

// A framed box loses its frame as soon as its pattern compiles, or the box is emptied.
void MainWindow::recheckMarkedPattern(engine::ElementKind kind) {
    QLineEdit* edit = editBox(kind);
    if (edit->styleSheet().isEmpty()) return;
    engine::PatternTexts typed;
    typed[static_cast<std::size_t>(kind)] = edit->text().toStdU16String();
    engine::RuleSet scratch;
    framePatternBoxes(PatternCompiler::shared().compileOver(scratch, typed), kind);
}

engine::UseStates MainWindow::currentUseStates() const {
    engine::UseStates uses{};
    for (const engine::ElementKind kind : engine::kWindowRowOrder)
        uses[static_cast<std::size_t>(kind)] = checkBox(kind)->isChecked();
    return uses;
}

void MainWindow::saveAndAccept() { saveAndClose(QDialog::Accepted); }

void MainWindow::saveAndReject() { saveAndClose(QDialog::Rejected); }

// A close asked for during an intake waits for its end. Saving may show a box about a
// pattern; nothing may start inside the closing either.
void MainWindow::saveAndClose(DialogCode code) {
    if (!m_intake->reserve()) {
        m_closeRequested = true;
        return;
    }
    saveSettings();
    savePreferences();
    m_closeRequested = false;
    m_intake->release();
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
        if (m_intake->isRunning())
            cancelIntake();
        else
            saveAndReject();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_intake->isRunning()) {
        m_closeRequested = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Only local files are taken in; a drag of anything else is refused at the door.
    if (!m_intake->isRunning() && (event->possibleActions() & Qt::CopyAction) &&
        !localPathsOf(*event->mimeData()).isEmpty()) {
        acceptAsCopy(*event);
    } else {
        event->ignore();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QStringList paths = localPathsOf(*event->mimeData());
    if (m_intake->isRunning() || paths.isEmpty()) {
        event->ignore();
        return;
    }
    acceptAsCopy(*event);
    // The file manager waits until the drop event returns; the intake runs right after.
    QMetaObject::invokeMethod(
        this, [this, paths] { takeDroppedFiles(paths); }, Qt::QueuedConnection);
}

}  // namespace zunvelo::app
