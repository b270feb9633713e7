#pragma once
// The preview's "Lines" tab: one row per source line with the kind that takes it, a mark
// for a line joined to the one above, and the line's text. Rows are made as they are
// painted, so a text of many thousand lines costs only its line table.

#include "app/preview_computation.h"

#include <QAbstractTableModel>

namespace zunvelo::app {

class LineMarksModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { KindColumn, JoinColumn, TextColumn, ColumnCount };
    // True for a row whose line ends its element (the view sets it apart).
    static constexpr int kEndsElementRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    // The rows of an outcome's lines, read from the outcome itself: a large text's rows
    // are neither copied nor freed on the window's thread.
    void setOutcome(std::shared_ptr<const PreviewOutcome> outcome);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::shared_ptr<const PreviewOutcome> m_outcome;
};

}  // namespace zunvelo::app
