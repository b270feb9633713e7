#pragma once
// The Help menu's pages: the guide to the kinds and to writing a rule, the keys, and
// About. Each shows beside the main window and does not stop it.

#include <QDialog>

class QTextBrowser;

namespace zunvelo::app {

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    enum class Page { Guide, Keys, About };

    explicit HelpWindow(Page page, QWidget* parent = nullptr);

    // The page's text, as HTML.
    static QString pageText(Page page);
    // A pattern with its leading and trailing spaces made visible ("^1\.␣"): a space at a
    // pattern's end changes what it takes and cannot be seen.
    static QString withVisibleEdgeSpaces(const QString& pattern);

private:
    QTextBrowser* m_browser;
};

}  // namespace zunvelo::app
