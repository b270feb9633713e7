// The window's layout, its menus and the preferences they change.
#include "app/dialog_units.h"
#include "app/help_window.h"
#include "app/main_window.h"
#include "app/preview_panel.h"
#include "ui_main_window.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace zunvelo::app {

// The template's geometry (in dialog units) gives the first size; from there on a grid
// lays the rows out, so the edit boxes grow with the width, the result list and the
// preview with the height, and no caption is cut.
void MainWindow::buildLayout() {
    // Needs the checkboxes and edit boxes already found, and m_preview and m_preferences already
    // set: the rows, the splitter and the first size are all built from them.
    const DialogBaseUnits units = baseUnitsFor(font());
    convertDialogGeometry(m_ui->clientArea, units);
    // Both sizes are read after the conversion to pixels and before the grid takes over the
    // geometry. They later give the window's first size and the least height of the result list.
    const QSize templateSize = m_ui->clientArea->size();
    const int listHeight = m_ui->resultList->height();
    // Lifts any size limits on the area, so that the grid and the splitter can stretch it.
    m_ui->clientArea->setMinimumSize(0, 0);
    m_ui->clientArea->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    auto* grid = new QGridLayout(m_ui->clientArea);
    grid->setContentsMargins(units.x, units.y / 2, units.x, 0);
    grid->setVerticalSpacing(units.y / 4);
    grid->addWidget(m_ui->modeLabel, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_ui->modeBox, 0, 1);
    grid->addWidget(m_ui->rowsLabel, 1, 0, 1, 2);
    // Rows 0 and 1 hold the mode and the heading. The loop leaves row one past the last rule:
    // fifteen rules fill rows 2 to 16, and the list goes into row 17.
    int row = 2;
    for (const engine::ElementKind kind : engine::kWindowRowOrder) {
        grid->addWidget(checkBox(kind), row, 0);
        grid->addWidget(editBox(kind), row, 1);
        editBox(kind)->setMinimumWidth(toPixels(QRect(0, 0, 60, 0), units).width());
        ++row;
    }
    grid->addWidget(m_ui->resultList, row, 0, 1, 2);
    m_ui->resultList->setMinimumHeight(listHeight);
    // Only the list's row and the edit boxes' column have a stretch factor, so spare height and
    // width go there and the rule rows stay together.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("previewSplitter"));
    // Dragging the handle cannot squeeze a side to nothing, which would make the preview vanish
    // while its menu item stays checked.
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
    // A QDialog has no menu bar of its own, so the layout places it above the contents; its height
    // is therefore added by hand to the first size below.
    layout->setMenuBar(m_ui->menuBar);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_noteLabel);

    m_preview->setVisible(m_preferences.previewShown);
    const int menuHeight = m_ui->menuBar->sizeHint().height();
    // The preview adds one and a half template widths: a template 400 pixels wide gives a window
    // of 1000, split 400 to 600 at the end when no splitter state is saved.
    QSize size(templateSize.width(), templateSize.height() + menuHeight + units.y);
    if (m_preferences.previewShown) size.rwidth() += templateSize.width() * 3 / 2;
    layout->activate();
    // A saved size replaces the computed one, but neither may fall below what the contents need
    // with the present font and captions.
    if (m_preferences.windowSize.isValid()) size = m_preferences.windowSize;
    resize(size.expandedTo(minimumSizeHint()));
    if (!m_preferences.splitterState.isEmpty())
        m_splitter->restoreState(m_preferences.splitterState);
    else if (m_preferences.previewShown)
        m_splitter->setSizes({templateSize.width(), templateSize.width() * 3 / 2});
}

void MainWindow::setUpMenus() {
    // Menus are appended to the bar in the order of these calls, so Rules stands before Help.
    setUpRulesMenu();
    setUpHelpMenu();
    connect(m_ui->previewFileAction, &QAction::triggered, this, &MainWindow::previewFile);
    connect(m_ui->pasteAndFormatAction, &QAction::triggered, this, &MainWindow::pasteAndFormat);
    connect(m_ui->copyResultAction, &QAction::triggered, this, &MainWindow::copyResult);

    m_ui->showPreviewAction->setChecked(m_preferences.previewShown);
    // Connected after the first setChecked, since toggled also fires for changes made in code and
    // would save the preferences during set-up.
    connect(m_ui->showPreviewAction, &QAction::toggled, this, &MainWindow::setPreviewShown);

    auto* encodings = new QActionGroup(this);
    encodings->addAction(m_ui->shiftJisAction);
    encodings->addAction(m_ui->utf8Action);
    (m_preferences.encoding == engine::OutputEncoding::Utf8 ? m_ui->utf8Action
                                                            : m_ui->shiftJisAction)
        ->setChecked(true);
    m_ui->keepParagraphsAction->setChecked(m_preferences.reflow.keepParagraphs);
    m_ui->latinWordsAction->setChecked(m_preferences.reflow.latinWords);
    // An unset optional compares unequal to false, so both unset and true show a tick; only a
    // stored false clears it. The same holds for the nearest characters below.
    m_ui->joinJapaneseSpacesAction->setChecked(m_preferences.reflow.joinJapaneseSpaces != false);
    m_ui->nearestCharactersAction->setChecked(m_preferences.nearestCharacters != false);
    // A PDF's options of their own: its pages show where its paragraphs end.
    m_ui->pdfKeepParagraphsAction->setChecked(m_preferences.pdfReflow.keepParagraphs);
    m_ui->pdfLatinWordsAction->setChecked(m_preferences.pdfReflow.latinWords);
    // A click on one option reads all of them back, so the ticks must already match the
    // preferences before the first click. The preview is then recomputed with the new values.
    const auto optionsChanged = [this] {
        m_preferences.encoding = m_ui->utf8Action->isChecked() ? engine::OutputEncoding::Utf8
                                                               : engine::OutputEncoding::Cp932;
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
    // Uses triggered, not toggled: choosing one encoding also unchecks the other, and toggled
    // would save and recompute twice.
    for (QAction* action :
         {m_ui->shiftJisAction, m_ui->utf8Action, m_ui->nearestCharactersAction,
          m_ui->keepParagraphsAction, m_ui->latinWordsAction, m_ui->joinJapaneseSpacesAction,
          m_ui->pdfKeepParagraphsAction, m_ui->pdfLatinWordsAction})
        connect(action, &QAction::triggered, this, optionsChanged);
    setUpLanguageMenu();
}

// The language takes effect at the next start: every text of the window is made once.
void MainWindow::setUpLanguageMenu() {
    QMenu* menu = m_ui->optionsMenu->addMenu(tr("表示言語"));
    menu->setObjectName(QStringLiteral("languageMenu"));
    auto* group = new QActionGroup(this);
    // The inner handler copies the language, because it outlives this function; the menu and the
    // group are captured by reference for the calls below only.
    const auto add = [&](const QString& text, const std::string& language, const QString& name) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setCheckable(true);
        action->setChecked(m_preferences.language == language);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, language] {
            // An exclusive group still reports a click on the entry already checked; that must
            // neither save nor announce a change.
            if (m_preferences.language == language) return;
            m_preferences.language = language;
            savePreferences();
            showNote(tr("表示言語は次に起動したときから変わります。"));
        });
    };
    m_ui->optionsMenu->insertSeparator(menu->menuAction());
    add(tr("システムに合わせる"), std::string(), QStringLiteral("systemLanguageAction"));
    // The two language names bypass tr, so they read the same whatever language the window speaks.
    add(QStringLiteral("日本語"), "ja", QStringLiteral("japaneseAction"));
    add(QStringLiteral("English"), "en", QStringLiteral("englishAction"));
}

void MainWindow::setUpHelpMenu() {
    auto* menu = new QMenu(tr("ヘルプ(&H)"), m_ui->menuBar);
    menu->setObjectName(QStringLiteral("helpMenu"));
    // Returns the action so that a caller can add to it, as the guide does with F1.
    const auto addPage = [this, menu](const QString& text, HelpWindow::Page page,
                                      const QString& name) {
        QAction* action = menu->addAction(text, this, [this, page] {
            auto* help = new HelpWindow(page, this);
            help->show();
        });
        action->setObjectName(name);
        return action;
    };
    addPage(tr("規則の書き方(&G)"), HelpWindow::Page::Guide, QStringLiteral("guideAction"))
        ->setShortcut(QKeySequence(Qt::Key_F1));
    addPage(tr("キー(&K)"), HelpWindow::Page::Keys, QStringLiteral("keysAction"));
    menu->addSeparator();
    addPage(tr("Zunvelo について(&A)"), HelpWindow::Page::About, QStringLiteral("aboutAction"));
    m_ui->menuBar->addMenu(menu);
}

void MainWindow::setPreviewShown(bool shown) {
    // Both the widget and the preference must agree before the call is skipped. This also ends the
    // round trip in which setChecked below emits toggled and calls this method again.
    if (m_preview->isVisible() == shown && m_preferences.previewShown == shown) return;
    m_preferences.previewShown = shown;
    m_preview->setVisible(shown);
    m_ui->showPreviewAction->setChecked(shown);
    savePreferences();
}

// Reads the splitter, so it may be called only after buildLayout has created it.
void MainWindow::savePreferences() {
    // Before the window is shown its size is not yet the user's, so the stored one is kept. A
    // maximized window stores the size it would return to.
    if (isVisible()) m_preferences.windowSize = isMaximized() ? normalGeometry().size() : size();
    m_preferences.splitterState = m_splitter->saveState();
    m_preferencesStore.save(m_preferences);
}

// The controls keep the template's sizes; where a font's caption is wider than its
// control ("Caption (図)" and "Caption (表)" differ only at the end), the whole caption
// shows on hovering.
void MainWindow::showClippedCaptionsAsToolTips() {
    // Compares widths as they stand at the call, so the layout must have been applied first. A
    // tooltip once set stays, even if the control later grows.
    for (QAbstractButton* box : m_ui->clientArea->findChildren<QAbstractButton*>()) {
        if (box->sizeHint().width() > box->width()) box->setToolTip(box->text());
    }
    for (QLabel* label : m_ui->clientArea->findChildren<QLabel*>()) {
        if (label->sizeHint().width() > label->width()) label->setToolTip(label->text());
    }
}

}  // namespace zunvelo::app
