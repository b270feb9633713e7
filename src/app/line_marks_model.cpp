/*
 * Serves a preview outcome to a table view, building each cell's text, colour and tooltip when the
 * view asks for it. setOutcome swaps in the shared outcome, and rowCount and data read straight
 * from it, so the model has no rows until one is set. A kind decided by the page is told apart in
 * its column by a suffix, italics and the tooltip's reason.
 */
#include "app/line_marks_model.h"

#include "app/kind_colours.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QFont>

namespace zunvelo::app {
namespace {

// What decided the line's place, and the line of the result it went into.
QString fateText(const PreviewLine& line) {
    QString why;
    switch (line.by) {
    case engine::FateCause::Rule:
        why = QCoreApplication::translate("zunvelo::app::LineMarksModel",
                                          "この種類の規則が取りました");
        break;
    case engine::FateCause::Paragraph:
        why = QCoreApplication::translate("zunvelo::app::LineMarksModel",
                                          "段落の切れ目から新しい要素になります");
        break;
    case engine::FateCause::Page:
        why = QCoreApplication::translate("zunvelo::app::LineMarksModel",
                                          "ページ上の位置から決まりました");
        break;
    case engine::FateCause::Join:
        why = QCoreApplication::translate("zunvelo::app::LineMarksModel", "前の文につながります");
        break;
    case engine::FateCause::Empty:
        // Returns before the element is looked at, so an empty line never names a line of the
        // result.
        return QCoreApplication::translate("zunvelo::app::LineMarksModel",
                                           "整形結果には残りません");
    }
    if (!line.element) return why;
    return QCoreApplication::translate("zunvelo::app::LineMarksModel", "%1（結果の %2 行目）")
        .arg(why)
        .arg(*line.element + 1);
}

// What a column shows of the line: its kind, whether it joins the line before, its text.
QVariant displayed(const PreviewLine& line, int column, const std::u16string& text) {
    switch (column) {
    case LineMarksModel::KindColumn:
        if (!line.kind) return QStringLiteral("—");
        // What the page decided is told apart from what a rule took.
        if (line.by == engine::FateCause::Page)
            return QCoreApplication::translate("zunvelo::app::LineMarksModel", "%1（ページ）")
                .arg(kindLabel(line.kind));
        return kindLabel(line.kind);
    case LineMarksModel::JoinColumn: return line.joinsPrevious ? QStringLiteral("↳") : QString();
    case LineMarksModel::TextColumn:
        // Offset and length count UTF-16 units, so offset 10 with length 5 takes units 10 to 14
        // and copies only this line.
        return QString::fromUtf16(text.data() + line.offset, static_cast<qsizetype>(line.length));
    default: return {};
    }
}

}  // namespace

void LineMarksModel::setOutcome(std::shared_ptr<const PreviewOutcome> outcome) {
    // The swap stays between begin and end: views must drop their old indexes, as the new outcome
    // may have fewer lines.
    beginResetModel();
    m_outcome = std::move(outcome);
    endResetModel();
}

int LineMarksModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and a table's cells have no children.
    return parent.isValid() || !m_outcome ? 0 : static_cast<int>(m_outcome->lines.size());
}

int LineMarksModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LineMarksModel::data(const QModelIndex& index, int role) const {
    // rowCount() is 0 without an outcome, so this test also guards the dereference below.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const PreviewLine& line = m_outcome->lines[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: return displayed(line, index.column(), *m_outcome->text);
    case Qt::BackgroundRole:
        // An empty value leaves the view's own background.
        if (!line.kind) return {};
        return QBrush(kindColour(line.kind));
    case Qt::FontRole: {
        if (line.by != engine::FateCause::Page || index.column() != KindColumn) return {};
        QFont font;
        font.setItalic(true);
        return font;
    }
    case Qt::ForegroundRole:
        // The kinds' colours are light whatever the theme: their text stays dark.
        if (!line.kind) return {};
        return QBrush(QColor(Qt::black));
    case Qt::ToolTipRole:
        if (index.column() == JoinColumn && line.joinsPrevious) return tr("前の行とつながります");
        if (index.column() == KindColumn) return fateText(line);
        return {};
    // Answered alike for every column, so any cell of the row can tell that its element ends here.
    case kEndsElementRole: return line.endsElement;
    default: return {};
    }
}

QVariant LineMarksModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case KindColumn: return tr("種類");
    case JoinColumn: return QString();
    case TextColumn: return tr("行");
    default: return {};
    }
}

}  // namespace zunvelo::app
