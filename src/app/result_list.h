#pragma once
// The result list: one row per file of the last intake, with its mark and a note.
// Rows are addressed by position, so a name taken in twice keeps two separate marks.
// A row with a formatted file opens it on a double-click; its context menu opens it,
// shows its folder or copies its path.

#include <QString>

#include <functional>

class QMenu;
class QPoint;
class QTreeWidget;
class QUrl;
class QWidget;

namespace zunvelo::app {

class ResultList {
public:
    explicit ResultList(QTreeWidget* view);

    void clear();
    int addRow(const QString& fileName);  // returns the new row
    // Writes the mark and note of `row`, repaints it and scrolls it into view.
    void setResult(int row, const QString& mark, const QString& note);
    // The formatted file the row's run wrote; rows without one offer nothing to open.
    void setFormattedFile(int row, const QString& path);
    QString formattedFile(int row) const;

    // The row's context menu, its entries disabled for a row without a formatted file.
    // The caller owns it.
    QMenu* contextMenu(int row, QWidget* parent) const;

    // Test seam: while set, URLs are handed to `catcher` instead of the desktop; it returns
    // whether a program took the URL.
    static void setUrlCatcher(std::function<bool(const QUrl&)> catcher) {
        s_urlCatcher = std::move(catcher);
    }

private:
    void openFormattedFile(int row) const;
    void showContextMenu(const QPoint& position) const;
    // A desktop with no program for the file says nothing: the window does.
    void openOrTell(const QString& path) const;
    static bool openUrl(const QUrl& url);

    QTreeWidget* m_view;
    static inline std::function<bool(const QUrl&)> s_urlCatcher;
};

}  // namespace zunvelo::app
