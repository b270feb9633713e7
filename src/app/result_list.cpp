/*
 * Fills and answers for a tree view handed to it; the view's items are the only place where the
 * rows are stored. A row number is the item's position: addRow() returns it, and the other calls
 * look the item up by it each time. The path of the formatted file lies in the item's data, and
 * the double-click and the context menu both start from there. Opening a file or folder goes
 * through openOrTell(), which tells the user when no program takes the URL.
 */
#include "app/result_list.h"

#include "app/message_box.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>
#include <QUrl>

namespace zunvelo::app {
namespace {

constexpr int kFilenameColumn = 0;
constexpr int kResultColumn = 1;
constexpr int kNoteColumn = 2;
// Where a row keeps the path of its formatted file.
constexpr int kFormattedFileRole = Qt::UserRole;

}  // namespace

ResultList::ResultList(QTreeWidget* view) : m_view(view) {
    // "Filename" and "Result" are the list's own captions in every language.
    m_view->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Result"),
                             QCoreApplication::translate("zunvelo::app::ResultList", "備考")});
    // The list is as wide as the rows above it: the mark's column as wide as its caption,
    // the name (cut at its start) and the note sharing the rest, so the reason shows.
    m_view->headerItem()->setTextAlignment(kResultColumn, Qt::AlignCenter);
    QHeaderView* header = m_view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(kFilenameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(kResultColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kNoteColumn, QHeaderView::Stretch);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setTextElideMode(Qt::ElideLeft);  // the file's name is at the end of its path
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both handlers capture this, yet their connections end only with the view, so the list object
    // has to live as long as the view can send signals.
    QObject::connect(
        m_view, &QTreeWidget::itemDoubleClicked, m_view,
        [this](QTreeWidgetItem* item) { openFormattedFile(m_view->indexOfTopLevelItem(item)); });
    QObject::connect(m_view, &QWidget::customContextMenuRequested, m_view,
                     [this](const QPoint& position) { showContextMenu(position); });
}

void ResultList::clear() { m_view->clear(); }

int ResultList::addRow(const QString& fileName) {
    auto* item = new QTreeWidgetItem(m_view);
    item->setText(kFilenameColumn, fileName);
    item->setToolTip(kFilenameColumn, fileName);
    item->setTextAlignment(kResultColumn, Qt::AlignCenter);
    // Creating the item with the view as its parent appended it, so it is the last one: the third
    // file gets row 2.
    return m_view->topLevelItemCount() - 1;
}

void ResultList::setResult(int row, const QString& mark, const QString& note) {
    QTreeWidgetItem* item = m_view->topLevelItem(row);
    // A row that is out of range, as after clear(), is skipped.
    if (item == nullptr) return;
    item->setText(kResultColumn, mark);
    item->setText(kNoteColumn, note);
    item->setToolTip(kNoteColumn, note);
    // The note column lies beyond the window's width; the mark shows it on hover too.
    item->setToolTip(kResultColumn, note);
    m_view->scrollToItem(item);
}

void ResultList::setFormattedFile(int row, const QString& path) {
    // Stored as an absolute path, so a later change of the working directory does not alter which
    // file is meant.
    if (QTreeWidgetItem* item = m_view->topLevelItem(row))
        item->setData(kFilenameColumn, kFormattedFileRole, QFileInfo(path).absoluteFilePath());
}

QString ResultList::formattedFile(int row) const {
    const QTreeWidgetItem* item = m_view->topLevelItem(row);
    return item != nullptr ? item->data(kFilenameColumn, kFormattedFileRole).toString() : QString();
}

QMenu* ResultList::contextMenu(int row, QWidget* parent) const {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("resultMenu"));
    // The entries keep this path by value, so an open menu acts on the file the row had when the
    // menu was made.
    const QString path = formattedFile(row);
    const auto text = [](const char* japanese) {
        return QCoreApplication::translate("zunvelo::app::ResultList", japanese);
    };
    QAction* open =
        menu->addAction(text("整形済みファイルを開く"), [this, path] { openOrTell(path); });
    QAction* folder = menu->addAction(text("フォルダーを開く"),
                                      [this, path] { openOrTell(QFileInfo(path).absolutePath()); });
    QAction* copy = menu->addAction(text("パスをコピー"), [path] {
        QGuiApplication::clipboard()->setText(QDir::toNativeSeparators(path));
    });
    for (QAction* action : {open, folder, copy}) action->setEnabled(!path.isEmpty());
    return menu;
}

void ResultList::openFormattedFile(int row) const {
    const QString path = formattedFile(row);
    if (!path.isEmpty()) openOrTell(path);
}

void ResultList::openOrTell(const QString& path) const {
    if (openUrl(QUrl::fromLocalFile(path))) return;
    MessageBox::show(
        m_view->window(), QString(),
        QCoreApplication::translate("zunvelo::app::ResultList",
                                    "開くプログラムが見つかりませんでした。\nファイル：%1")
            .arg(QDir::toNativeSeparators(path)));
}

void ResultList::showContextMenu(const QPoint& position) const {
    QTreeWidgetItem* item = m_view->itemAt(position);
    if (item == nullptr) return;
    QMenu* menu = contextMenu(m_view->indexOfTopLevelItem(item), m_view);
    // popup() returns while the menu is still open, so the menu cannot be deleted here and deletes
    // itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->viewport()->mapToGlobal(position));
}

bool ResultList::openUrl(const QUrl& url) {
    // The catcher's answer counts as the desktop's would: false leads openOrTell() to its message.
    if (s_urlCatcher) return s_urlCatcher(url);
    return QDesktopServices::openUrl(url);
}

}  // namespace zunvelo::app
