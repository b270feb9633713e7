#pragma once
// The result list: one row per file of the last intake, with its mark and a note.
// Rows are addressed by position, so a name taken in twice keeps two separate marks.

#include <QString>

class QTreeWidget;

namespace zunvelo::app {

class ResultList {
public:
    explicit ResultList(QTreeWidget* view);

    void clear();
    int addRow(const QString& fileName);  // returns the new row
    // Writes the mark and note of `row`, repaints it and scrolls it into view.
    void setResult(int row, const QString& mark, const QString& note);

private:
    QTreeWidget* m_view;
};

}  // namespace zunvelo::app
