#include "app/result_list.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace zunvelo::app {
namespace {

constexpr int kFilenameColumn = 0;
constexpr int kResultColumn = 1;
constexpr int kNoteColumn = 2;

}  // namespace

ResultList::ResultList(QTreeWidget* view) : m_view(view) {
    m_view->setHeaderLabels(
        {QStringLiteral("Filename"), QStringLiteral("Result"), QStringLiteral("Note")});
    m_view->setColumnWidth(kFilenameColumn, 360);
    m_view->setColumnWidth(kResultColumn, 50);
    m_view->setColumnWidth(kNoteColumn, 200);
    m_view->headerItem()->setTextAlignment(kResultColumn, Qt::AlignCenter);
    m_view->header()->setStretchLastSection(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setTextElideMode(Qt::ElideLeft);  // the file's name is at the end of its path
}

void ResultList::clear() { m_view->clear(); }

int ResultList::addRow(const QString& fileName) {
    auto* item = new QTreeWidgetItem(m_view);
    item->setText(kFilenameColumn, fileName);
    item->setToolTip(kFilenameColumn, fileName);
    item->setTextAlignment(kResultColumn, Qt::AlignCenter);
    return m_view->topLevelItemCount() - 1;
}

void ResultList::setResult(int row, const QString& mark, const QString& note) {
    QTreeWidgetItem* item = m_view->topLevelItem(row);
    if (item == nullptr) return;
    item->setText(kResultColumn, mark);
    item->setText(kNoteColumn, note);
    item->setToolTip(kNoteColumn, note);
    // The note column lies beyond the window's width; the mark shows it on hover too.
    item->setToolTip(kResultColumn, note);
    m_view->scrollToItem(item);
}

}  // namespace zunvelo::app
