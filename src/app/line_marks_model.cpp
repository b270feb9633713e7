#include "app/line_marks_model.h"

#include "app/kind_colours.h"

#include <QBrush>
#include <QColor>

namespace zunvelo::app {

void LineMarksModel::setLines(std::shared_ptr<const std::u16string> text,
                              std::vector<PreviewLine> lines) {
    beginResetModel();
    m_text = std::move(text);
    m_lines = std::move(lines);
    endResetModel();
}

int LineMarksModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

int LineMarksModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LineMarksModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const PreviewLine& line = m_lines[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case KindColumn: return line.kind ? kindLabel(line.kind) : QStringLiteral("—");
        case JoinColumn: return line.joinsPrevious ? QStringLiteral("↳") : QString();
        case TextColumn:
            return QString::fromUtf16(m_text->data() + line.offset,
                                      static_cast<qsizetype>(line.length));
        default: return {};
        }
    case Qt::BackgroundRole:
        if (!line.kind) return {};
        return QBrush(kindColour(line.kind));
    case Qt::ForegroundRole:
        // The kinds' colours are light whatever the theme: their text stays dark.
        if (!line.kind) return {};
        return QBrush(QColor(Qt::black));
    case Qt::ToolTipRole:
        if (index.column() == JoinColumn && line.joinsPrevious)
            return QStringLiteral("前の行とつながります");
        return {};
    case kEndsElementRole: return line.endsElement;
    default: return {};
    }
}

QVariant LineMarksModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case KindColumn: return QStringLiteral("Kind");
    case JoinColumn: return QString();
    case TextColumn: return QStringLiteral("Line");
    default: return {};
    }
}

}  // namespace zunvelo::app
