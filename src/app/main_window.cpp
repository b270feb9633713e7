#include "app/main_window.h"

#include "app/clipboard_text.h"
#include "app/dialog_units.h"
#include "app/file_intake.h"
#include "app/intake_progress.h"
#include "app/kind_row.h"
#include "app/message_box.h"
#include "app/open_dialog.h"
#include "app/preview_panel.h"
#include "app/run_note.h"
#include "engine/output/formatted_output.h"
#include "ui_main_window.h"
#include "version.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace zunvelo::app {
namespace {

constexpr char kStyleFailedPattern[] = "QLineEdit { border: 2px solid #d00000; }";
// Under the boxes at a start, for each pattern kept from the last session uncompiled.
constexpr char kTypedPatternNote[] = "正規表現を解釈できませんでした。項目：%1\n%2";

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

    m_preferences = m_preferencesStore.load();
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
    for (const ElementKind kind : kWindowRowOrder)
        connect(editBox(kind), &QLineEdit::textEdited, this,
                [this, kind] { recheckMarkedPattern(kind); });

    connect(m_ui->openAction, &QAction::triggered, this, &MainWindow::openFile);
    connect(m_ui->exitAction, &QAction::triggered, this, &MainWindow::exit);
    setUpMenus();

    for (const std::u16string_view entry : settings::kModeEntries)
        m_ui->modeBox->addItem(
            QString::fromUtf16(entry.data(), static_cast<qsizetype>(entry.size())));
    m_ui->modeBox->setCurrentIndex(-1);

    loadSettings();
    showTypedPatterns();
    editBox(ElementKind::Title)->setFocus();

    for (const ElementKind kind : kWindowRowOrder) {
        connect(editBox(kind), &QLineEdit::textChanged, this, &MainWindow::updatePreview);
        connect(checkBox(kind), &QCheckBox::toggled, this, &MainWindow::updatePreview);
    }
    connect(m_ui->modeBox, &QComboBox::currentIndexChanged, this, &MainWindow::updatePreview);
    connect(m_preview, &PreviewPanel::shown, this, &MainWindow::markPreviewErrors);
    updatePreview();
}

// The template's geometry (in dialog units) gives the first size; from there on a grid
// lays the rows out, so the edit boxes grow with the width, the result list and the
// preview with the height, and no caption is cut.
void MainWindow::buildLayout() {
    const DialogBaseUnits units = baseUnitsFor(font());
    convertDialogGeometry(m_ui->clientArea, units);
    const QSize templateSize = m_ui->clientArea->size();
    const int listHeight = m_ui->resultList->height();
    m_ui->clientArea->setMinimumSize(0, 0);
    m_ui->clientArea->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    auto* grid = new QGridLayout(m_ui->clientArea);
    grid->setContentsMargins(units.x, units.y / 2, units.x, 0);
    grid->setVerticalSpacing(units.y / 4);
    grid->addWidget(m_ui->modeLabel, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_ui->modeBox, 0, 1);
    grid->addWidget(m_ui->rowsLabel, 1, 0, 1, 2);
    int row = 2;
    for (const ElementKind kind : kWindowRowOrder) {
        grid->addWidget(checkBox(kind), row, 0);
        grid->addWidget(editBox(kind), row, 1);
        editBox(kind)->setMinimumWidth(toPixels(QRect(0, 0, 60, 0), units).width());
        ++row;
    }
    grid->addWidget(m_ui->resultList, row, 0, 1, 2);
    m_ui->resultList->setMinimumHeight(listHeight);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("previewSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_ui->clientArea);
    m_splitter->addWidget(m_preview);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);

    m_noteLabel = new QLabel(this);
    m_noteLabel->setObjectName(QStringLiteral("windowNoteLabel"));
    m_noteLabel->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, units.y / 4);
    layout->setSpacing(units.y / 4);
    layout->setMenuBar(m_ui->menuBar);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_noteLabel);

    m_preview->setVisible(m_preferences.previewShown);
    const int menuHeight = m_ui->menuBar->sizeHint().height();
    QSize size(templateSize.width(), templateSize.height() + menuHeight + units.y);
    if (m_preferences.previewShown) size.rwidth() += templateSize.width() * 3 / 2;
    layout->activate();
    if (m_preferences.windowSize.isValid()) size = m_preferences.windowSize;
    resize(size.expandedTo(minimumSizeHint()));
    if (!m_preferences.splitterState.isEmpty())
        m_splitter->restoreState(m_preferences.splitterState);
    else if (m_preferences.previewShown)
        m_splitter->setSizes({templateSize.width(), templateSize.width() * 3 / 2});
}

void MainWindow::setUpMenus() {
    connect(m_ui->previewFileAction, &QAction::triggered, this, &MainWindow::previewFile);
    connect(m_ui->pasteAndFormatAction, &QAction::triggered, this, &MainWindow::pasteAndFormat);
    connect(m_ui->copyResultAction, &QAction::triggered, this, &MainWindow::copyResult);

    m_ui->showPreviewAction->setChecked(m_preferences.previewShown);
    connect(m_ui->showPreviewAction, &QAction::toggled, this, &MainWindow::setPreviewShown);

    auto* encodings = new QActionGroup(this);
    encodings->addAction(m_ui->shiftJisAction);
    encodings->addAction(m_ui->utf8Action);
    (m_preferences.encoding == OutputEncoding::Utf8 ? m_ui->utf8Action : m_ui->shiftJisAction)
        ->setChecked(true);
    m_ui->keepParagraphsAction->setChecked(m_preferences.reflow.keepParagraphs);
    m_ui->latinWordsAction->setChecked(m_preferences.reflow.latinWords);
    m_ui->joinJapaneseSpacesAction->setChecked(m_preferences.reflow.joinJapaneseSpaces != false);
    m_ui->nearestCharactersAction->setChecked(m_preferences.nearestCharacters != false);
    // A PDF's options of their own: its pages show where its paragraphs end.
    m_ui->pdfKeepParagraphsAction->setChecked(m_preferences.pdfReflow.keepParagraphs);
    m_ui->pdfLatinWordsAction->setChecked(m_preferences.pdfReflow.latinWords);
    const auto optionsChanged = [this] {
        m_preferences.encoding =
            m_ui->utf8Action->isChecked() ? OutputEncoding::Utf8 : OutputEncoding::Cp932;
        m_preferences.reflow.keepParagraphs = m_ui->keepParagraphsAction->isChecked();
        m_preferences.reflow.latinWords = m_ui->latinWordsAction->isChecked();
        // On leaves it to the kind of input: PDFs and pasted text, not text files.
        const auto onOrOff = [](const QAction* action) {
            return action->isChecked() ? std::nullopt : std::optional<bool>(false);
        };
        m_preferences.reflow.joinJapaneseSpaces = onOrOff(m_ui->joinJapaneseSpacesAction);
        m_preferences.nearestCharacters = onOrOff(m_ui->nearestCharactersAction);
        m_preferences.pdfReflow.keepParagraphs = m_ui->pdfKeepParagraphsAction->isChecked();
        m_preferences.pdfReflow.latinWords = m_ui->pdfLatinWordsAction->isChecked();
        savePreferences();
        updatePreview();
    };
    for (QAction* action :
         {m_ui->shiftJisAction, m_ui->utf8Action, m_ui->nearestCharactersAction,
          m_ui->keepParagraphsAction, m_ui->latinWordsAction, m_ui->joinJapaneseSpacesAction,
          m_ui->pdfKeepParagraphsAction, m_ui->pdfLatinWordsAction})
        connect(action, &QAction::triggered, this, optionsChanged);
}

void MainWindow::setPreviewShown(bool shown) {
    if (m_preview->isVisible() == shown && m_preferences.previewShown == shown) return;
    m_preferences.previewShown = shown;
    m_preview->setVisible(shown);
    m_ui->showPreviewAction->setChecked(shown);
    savePreferences();
}

void MainWindow::savePreferences() {
    if (isVisible()) m_preferences.windowSize = isMaximized() ? normalGeometry().size() : size();
    m_preferences.splitterState = m_splitter->saveState();
    m_preferencesStore.save(m_preferences);
}

// The rules the preview computes with are compiled exactly as the next intake compiles
// them: the texts compiled last, then the boxes over them.
void MainWindow::updatePreview() {
    PreviewJob rules;
    rules.compiledTexts = m_rules.texts();
    for (const ElementKind kind : kWindowRowOrder)
        rules.boxTexts[static_cast<std::size_t>(kind)] = editBox(kind)->text().toStdU16String();
    rules.uses = currentUseStates();
    rules.mode = currentMode().value_or(OutputMode::Normal);
    rules.reflow = m_preferences.reflow;
    rules.encoding = m_preferences.encoding;
    rules.nearestCharacters = m_preferences.nearestCharacters;
    m_preview->setRules(rules);
}

// A box the preview could not compile gets the same red frame an intake gives it; its
// message stands under the preview instead of in a box, which would stop the typing.
void MainWindow::markPreviewErrors(const std::vector<PatternError>& errors) {
    for (const ElementKind kind : kWindowRowOrder) {
        if (editBox(kind)->text().isEmpty()) continue;  // an empty box keeps its mark
        markPatternBox(kind, std::ranges::find(errors, kind, &PatternError::kind) != errors.end());
    }
}

void MainWindow::previewLastFormatted() {
    if (m_lastFormattedPath.isEmpty()) return;
    m_preview->setSourceFile(toFileSystemPath(m_lastFormattedPath), m_lastFormattedCodePage,
                             QFileInfo(m_lastFormattedPath).fileName());
    m_lastFormattedPath.clear();
}

void MainWindow::previewFile() {
    if (m_intakeRunning) return;
    OpenDialog dialog(this);
    if (dialog.run() != QDialog::Accepted || dialog.selectedPath().isEmpty()) return;
    const QString path = dialog.selectedPath();
    m_preview->setSourceFile(toFileSystemPath(path), dialog.selectedCodePage(),
                             QFileInfo(path).fileName());
    setPreviewShown(true);
}

// Nothing is written: the result goes back to the clipboard as Unicode, so no character
// is lost to the code page of a file. The formatting runs where the preview's does, so a
// long text does not stop the window; its row gets the mark once the result is there.
void MainWindow::pasteAndFormat() {
    if (m_intakeRunning) return;
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    const QString text = offered != nullptr && offered->hasText() ? offered->text() : QString();
    if (text.isEmpty()) {
        showNote(QStringLiteral("クリップボードにテキストがありません。"));
        return;
    }
    m_preview->setSourceText(text.toStdU16String(), QStringLiteral("clipboard"));
    m_resultList->clear();
    const int row = m_resultList->addRow(QStringLiteral("clipboard"));
    showNote(QString());
    const quint64 paste = ++m_pasteCount;
    m_preview->whenShown([this, row, paste](const PreviewOutcome& outcome) {
        // A later paste or an intake has the list now.
        const QTreeWidgetItem* item = m_ui->resultList->topLevelItem(row);
        if (paste != m_pasteCount || item == nullptr || item->text(0) != u"clipboard") return;
        if (!outcome.failure.isEmpty()) {
            m_resultList->setResult(row, fromUtf8(markText(Mark::Failed)), outcome.failure);
            return;
        }
        putOnClipboard(this, outcome.unicodeText, [this, row] {
            const QString note = QStringLiteral("整形結果をクリップボードに置きました");
            m_resultList->setResult(row, fromUtf8(markText(Mark::Ok)), note);
            showNote(note + QStringLiteral("。"));
        });
    });
}

void MainWindow::copyResult() {
    const PreviewOutcome& outcome = m_preview->outcome();
    if (!outcome.text || !outcome.failure.isEmpty()) {
        showNote(QStringLiteral("コピーする整形結果がありません。"));
        return;
    }
    putOnClipboard(this, outcome.unicodeText,
                   [this] { showNote(QStringLiteral("整形結果をクリップボードに置きました。")); });
}

void MainWindow::showNote(const QString& note) { m_noteLabel->setText(note); }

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
        if (patterns[static_cast<std::size_t>(kind)].empty()) {
            m_preferences.typedPatterns[static_cast<std::size_t>(kind)] = {};
            continue;  // an empty box keeps its rule, and its mark
        }
        const auto error = std::ranges::find(errors, kind, &PatternError::kind);
        markPatternBox(kind, error != errors.end());
        // What the user typed outlives the window when it did not compile (see
        // showTypedPatterns); its rule keeps the text before.
        m_preferences.typedPatterns[static_cast<std::size_t>(kind)] =
            error != errors.end() ? settings::TypedPattern{patterns[static_cast<std::size_t>(kind)],
                                                           error->describe()}
                                  : settings::TypedPattern{};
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
    if (!failed) editBox(kind)->setToolTip(QString());
}

// The patterns that did not compile when the window last closed come back in their boxes,
// marked, with the reason, and are not compiled: the rules hold what compiled.
void MainWindow::showTypedPatterns() {
    QStringList notes;
    for (const ElementKind kind : kWindowRowOrder) {
        const settings::TypedPattern& typed =
            m_preferences.typedPatterns[static_cast<std::size_t>(kind)];
        if (typed.text.empty()) continue;
        const QString reason = QString::fromStdString(typed.reason);
        editBox(kind)->setText(QString::fromStdU16String(typed.text));
        markPatternBox(kind, true);
        editBox(kind)->setToolTip(reason);
        notes.push_back(QString::fromUtf8(kTypedPatternNote).arg(captionOf(kind), reason));
    }
    if (!notes.isEmpty()) showNote(notes.join(u'\n'));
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
            previewLastFormatted();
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
            previewLastFormatted();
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
    options.codePageCarried = !codePage;  // a page chosen in the open dialog is the user's word
    options.reflow = m_preferences.reflow;
    options.pdfReflow = m_preferences.pdfReflow;
    options.encoding = m_preferences.encoding;
    options.nearestCharacters = m_preferences.nearestCharacters;
    options.host = &m_decoderHost;
    options.stop = m_stop.get_token();
    options.progress = [this](double share) { m_intakeProgress->setFileShare(share); };
    const RunSource source = RunSource::file(toFileSystemPath(path));
    const RunResult result = runInBackground(
        [&] { return zunvelo::formatFile(source, BesideInput{}, m_rules, options); });
    // The next file is asked for the code page this one was read with, as long as the
    // decoder got far enough to choose one.
    if (result.codePage != 0) m_requestedCodePage = result.codePage;
    if (result.mark() == Mark::Ok) {
        m_lastFormattedPath = path;
        m_lastFormattedCodePage = result.codePage != 0 ? result.codePage : m_requestedCodePage;
    }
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
        savePreferences();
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
