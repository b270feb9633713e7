#pragma once
// The dialogs that name a rule set file to save the boxes' rules to or to load them from.

#include <QString>

#include <optional>

class QWidget;

namespace zunvelo::app {

class RuleFileDialog {
public:
    // The file chosen; empty when the dialog was cancelled.
    static QString askToSave(QWidget* owner);
    static QString askToOpen(QWidget* owner);

    // Test seam: the next dialog shows nothing and answers with this name (empty cancels).
    static void setNextFileName(const QString& fileName) { s_nextFileName = fileName; }

private:
    static inline std::optional<QString> s_nextFileName;
};

}  // namespace zunvelo::app
