#include "app/result_list.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace zunvelo::app {

ResultList::ResultList(QTreeWidget* view) : m_pView(view) {
    m_pView->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Result"),
                              QStringLiteral("Note")});
    m_pView->setColumnWidth(kFilenameColumn, 360);
    m_pView->setColumnWidth(kResultColumn, 50);
    m_pView->setColumnWidth(kNoteColumn, 200);
    m_pView->headerItem()->setTextAlignment(kResultColumn, Qt::AlignCenter);
    m_pView->header()->setStretchLastSection(true);
    m_pView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pView->setTextElideMode(Qt::ElideLeft);  // the file's name is at the end of its path
}

void ResultList::clear() {
    m_pView->clear();
}

int ResultList::addRow(const QString& fileName) {
    auto* item = new QTreeWidgetItem(m_pView);
    item->setText(kFilenameColumn, fileName);
    item->setToolTip(kFilenameColumn, fileName);
    item->setTextAlignment(kResultColumn, Qt::AlignCenter);
    return m_pView->topLevelItemCount() - 1;
}

void ResultList::setResult(int row, const QString& mark, const QString& note) {
    QTreeWidgetItem* item = m_pView->topLevelItem(row);
    if (item == nullptr)
        return;
    item->setText(kResultColumn, mark);
    item->setText(kNoteColumn, note);
    item->setToolTip(kNoteColumn, note);
    // The note column lies beyond the window's width; the mark shows it on hover too.
    item->setToolTip(kResultColumn, note);
    m_pView->scrollToItem(item);
}

int ResultList::rowCount() const {
    return m_pView->topLevelItemCount();
}

QString ResultList::text(int row, ResultColumn column) const {
    const QTreeWidgetItem* item = m_pView->topLevelItem(row);
    return item != nullptr ? item->text(column) : QString();
}

}  // namespace zunvelo::app
