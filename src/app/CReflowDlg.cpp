#include "app/CReflowDlg.h"

#include "app/dialog_units.h"
#include "app/dialogs/CFileDialog2.h"
#include "app/file_intake.h"
#include "app/message_box.h"
#include "app/run_note.h"
#include "engine/formatted_output.h"
#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>

#include <algorithm>
#include <limits>

using zunvelo::ElementKind;

namespace {

constexpr char kStyleFailedPattern[] = "QLineEdit { border: 2px solid #d00000; }";

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The wait cursor while files are formatted (not while the Open dialog is up).
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// Marks an intake as running from its first step (compiling the rules may already show
// a message box, which runs an event loop) to its last, so that no second intake can
// start inside it.
class CReflowDlg::IntakeScope {
public:
    explicit IntakeScope(CReflowDlg& dialog) : m_dialog(dialog) { m_dialog.m_bIntakeRunning = true; }
    ~IntakeScope() { m_dialog.m_bIntakeRunning = false; }
    IntakeScope(const IntakeScope&) = delete;
    IntakeScope& operator=(const IntakeScope&) = delete;

private:
    CReflowDlg& m_dialog;
};

CReflowDlg::CReflowDlg(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CReflowDlg>()) {
    m_ui->setupUi(this);
    for (const auto& info : zunvelo::kElementKinds) {
        const auto index = static_cast<std::size_t>(info.kind);
        m_checkBoxes[index] =
            findChild<QCheckBox*>(QStringLiteral("check%1").arg(info.checkBoxId));
        m_editBoxes[index] = findChild<QLineEdit*>(QStringLiteral("edit%1").arg(info.editBoxId));
    }
    m_resultList = std::make_unique<zunvelo::app::ResultList>(m_ui->list1029);
    OnInitDialog();
}

CReflowDlg::~CReflowDlg() = default;

QCheckBox* CReflowDlg::checkBox(ElementKind kind) const {
    return m_checkBoxes[static_cast<std::size_t>(kind)];
}

QLineEdit* CReflowDlg::editBox(ElementKind kind) const {
    return m_editBoxes[static_cast<std::size_t>(kind)];
}

bool CReflowDlg::OnInitDialog() {
    QIcon icon;
    for (const int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/icons/zunvelo-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);

    // The template's geometry is in dialog units of the window's font; the menu bar
    // sits above the client area as a dialog's menu does.
    const zunvelo::app::DialogBaseUnits units = zunvelo::app::baseUnitsFor(font());
    zunvelo::app::convertDialogGeometry(m_ui->client, units);
    const int menuHeight = m_ui->menuBar->sizeHint().height();
    m_ui->menuBar->setGeometry(0, 0, m_ui->client->width(), menuHeight);
    m_ui->client->move(0, menuHeight);
    m_ui->combo1050->setFixedHeight(
        std::max(m_ui->combo1050->height(), m_ui->combo1050->sizeHint().height()));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(m_ui->client->width(), menuHeight + m_ui->client->height());
    // A dialog frame: no dragging it smaller than its controls; maximising stays possible.
    setMinimumSize(size());
    move(0, 0);  // the top-left corner of the screen, not centred
    showClippedCaptionsAsToolTips();

    setAcceptDrops(true);
    for (QLineEdit* edit : m_editBoxes) {
        edit->setAcceptDrops(false);  // dropped files are taken in, never pasted as text
        edit->setMaxLength(std::numeric_limits<int>::max());
    }
    for (const ElementKind kind : zunvelo::kWindowRowOrder)
        connect(editBox(kind), &QLineEdit::textEdited, this,
                [this, kind] { recheckMarkedPattern(kind); });

    connect(m_ui->actionOpen, &QAction::triggered, this, &CReflowDlg::OnFileOpen);
    connect(m_ui->actionExit, &QAction::triggered, this, &CReflowDlg::OnFileExit);

    for (const std::u16string_view entry : zunvelo::settings::kModeEntries)
        m_ui->combo1050->addItem(QString::fromUtf16(entry.data(), static_cast<qsizetype>(entry.size())));
    m_ui->combo1050->setCurrentIndex(-1);

    LoadSettings();
    m_ui->edit1006->setFocus();
    return true;
}

// The controls keep the template's sizes; where a font's caption is wider than its
// control ("Caption (図)" and "Caption (表)" differ only at the end), the whole caption
// shows on hovering.
void CReflowDlg::showClippedCaptionsAsToolTips() {
    for (QAbstractButton* box : m_ui->client->findChildren<QAbstractButton*>()) {
        if (box->sizeHint().width() > box->width())
            box->setToolTip(box->text());
    }
    for (QLabel* label : m_ui->client->findChildren<QLabel*>()) {
        if (label->sizeHint().width() > label->width())
            label->setToolTip(label->text());
    }
}

void CReflowDlg::LoadSettings() {
    const int modeIndex = m_ui->combo1050->findText(
        QString::fromStdU16String(m_settings.readMode()), Qt::MatchStartsWith);
    if (modeIndex >= 0)
        m_ui->combo1050->setCurrentIndex(modeIndex);
    for (const ElementKind kind : zunvelo::kWindowRowOrder) {
        checkBox(kind)->setChecked(m_settings.readUse(kind) != 0);
        editBox(kind)->setText(QString::fromStdU16String(m_settings.readPattern(kind)));
    }
}

void CReflowDlg::SaveSettings() {
    CompileRules();
    for (const ElementKind kind : zunvelo::kWindowRowOrder) {
        m_settings.writeUse(kind, checkBox(kind)->isChecked() ? 1 : 0);
        m_settings.writePattern(kind, m_run.rules().rule(kind).text);
    }
}

void CReflowDlg::CompileRules() {
    m_settings.writeMode(m_ui->combo1050->currentText().toStdU16String());
    for (const ElementKind kind : zunvelo::kWindowRowOrder) {
        const QString text = editBox(kind)->text();
        if (text.isEmpty())
            continue;
        const auto error = m_run.rules().CompileRule(kind, text.toStdU16String());
        markPatternBox(kind, error.has_value());
        if (error) {
            // The kind keeps its previous rule; the user learns which box and why, and
            // whether there was a previous rule to keep at all.
            const bool kept = m_run.rules().rule(kind).isSet();
            zunvelo::app::showOwnedMessage(
                this, QString(),
                QStringLiteral("正規表現を解釈できませんでした。%1\n項目：%2\n%3")
                    .arg(kept ? QStringLiteral("前の設定のまま続けます。")
                              : QStringLiteral("この項目は規則のないまま続けます。"),
                         fromUtf8(zunvelo::kindInfo(kind).checkBoxCaption),
                         QString::fromStdString(error->describe())));
        }
    }
}

void CReflowDlg::markPatternBox(ElementKind kind, bool failed) {
    editBox(kind)->setStyleSheet(failed ? QString::fromLatin1(kStyleFailedPattern) : QString());
}

void CReflowDlg::recheckMarkedPattern(ElementKind kind) {
    QLineEdit* edit = editBox(kind);
    if (edit->styleSheet().isEmpty())
        return;
    zunvelo::RuleSet scratch;
    if (edit->text().isEmpty() || !scratch.CompileRule(kind, edit->text().toStdU16String()))
        markPatternBox(kind, false);
}

zunvelo::UseStates CReflowDlg::currentUseStates() const {
    zunvelo::UseStates uses{};
    for (const ElementKind kind : zunvelo::kWindowRowOrder)
        uses[static_cast<std::size_t>(kind)] = checkBox(kind)->isChecked();
    return uses;
}

void CReflowDlg::OnDropFiles(const QStringList& names) {
    if (m_bIntakeRunning)
        return;
    {
        IntakeScope scope(*this);
        CompileRules();
        if (!names.isEmpty()) {
            const WaitCursor wait;
            m_resultList->clear();
            for (const QString& name : names) {
                if (!zunvelo::app::isTakeableFile(name))
                    continue;
                const int row = m_resultList->addRow(name);
                showProgress();
                SetFileResult(row, FormatFile(name));
                showProgress();
            }
        }
    }
    closeIfRequested();
}

void CReflowDlg::OnFileOpen() {
    if (m_bIntakeRunning)
        return;
    {
        IntakeScope scope(*this);
        CompileRules();
        QString selectionText;
        CFileDialog2 dialog(QString(), QString(), QStringLiteral("すべてのファイル (*.*)"), this);
        dialog.m_pSelectionText = &selectionText;
        const QString path =
            dialog.DoModal() == QDialog::Accepted ? dialog.GetPathName() : QString();
        if (!path.isEmpty()) {
            const WaitCursor wait;
            m_resultList->clear();
            const int row = m_resultList->addRow(path);
            if (const auto codePage = zunvelo::app::codePageOfSelection(selectionText))
                m_run.setRequestedCodePage(*codePage);
            showProgress();
            SetFileResult(row, FormatFile(path));
        }
    }
    closeIfRequested();
}

// Formatting stays on this thread, in order; letting the window paint between files
// shows each row and its mark as it comes. User input waits until the intake ends.
void CReflowDlg::showProgress() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

zunvelo::RunResult CReflowDlg::FormatFile(const QString& path) {
    const zunvelo::RunResult result =
        m_run.FormatFile(zunvelo::app::toFileSystemPath(path), currentUseStates(),
                         zunvelo::modeFromText(m_ui->combo1050->currentText().toStdU16String()));
    if (result.failure == zunvelo::RunResult::Failure::NameTooLong)
        zunvelo::app::showOwnedMessage(this, QString::fromStdString(m_settings.applicationName()),
                                       fromUtf8(zunvelo::kNameTooLongMessage));
    return result;
}

void CReflowDlg::SetFileResult(int row, const zunvelo::RunResult& result) {
    m_resultList->setResult(row, fromUtf8(zunvelo::markText(result.mark)),
                            zunvelo::app::runNote(result));
}

void CReflowDlg::OnOK() {
    saveAndClose(QDialog::Accepted);
}

void CReflowDlg::OnCancel() {
    saveAndClose(QDialog::Rejected);
}

// A close asked for during an intake waits for its end. Saving may show a box about a
// pattern; nothing may start inside the closing either.
void CReflowDlg::saveAndClose(DialogCode code) {
    if (m_bIntakeRunning) {
        m_bCloseRequested = true;
        return;
    }
    {
        IntakeScope scope(*this);
        SaveSettings();
        m_bCloseRequested = false;
    }
    QDialog::done(code);
}

void CReflowDlg::OnFileExit() {
    OnOK();
}

void CReflowDlg::closeIfRequested() {
    if (m_bCloseRequested) {
        m_bCloseRequested = false;
        OnCancel();
    }
}

void CReflowDlg::keyPressEvent(QKeyEvent* event) {
    // No push buttons here: Enter is the OK command and Escape the Cancel command.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        return;
    case Qt::Key_Escape:
        OnCancel();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CReflowDlg::closeEvent(QCloseEvent* event) {
    if (m_bIntakeRunning) {
        m_bCloseRequested = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The files are only read: a drag offered as a move must never let the file manager
// delete its originals afterwards.
static void acceptAsCopy(QDropEvent& event) {
    event.setDropAction(Qt::CopyAction);
    event.accept();
}

void CReflowDlg::dragEnterEvent(QDragEnterEvent* event) {
    // Only local files are taken in; a drag of anything else is refused at the door.
    if (!m_bIntakeRunning && (event->possibleActions() & Qt::CopyAction) &&
        !zunvelo::app::localPathsOf(*event->mimeData()).isEmpty()) {
        acceptAsCopy(*event);
    } else {
        event->ignore();
    }
}

void CReflowDlg::dropEvent(QDropEvent* event) {
    const QStringList paths = zunvelo::app::localPathsOf(*event->mimeData());
    if (m_bIntakeRunning || paths.isEmpty()) {
        event->ignore();
        return;
    }
    acceptAsCopy(*event);
    // The file manager waits until the drop event returns; the intake runs right after.
    QMetaObject::invokeMethod(this, [this, paths] { OnDropFiles(paths); }, Qt::QueuedConnection);
}
