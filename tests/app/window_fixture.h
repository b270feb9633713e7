#pragma once
// What the window tests share: settings in a temporary folder, message boxes caught
// instead of shown, and the window's controls found by their names. The Open dialog is
// answered through OpenDialog::setNextFileName.

#include "app/kind_row.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/open_dialog.h"
#include "engine/element_kind.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

namespace zunvelo::app::testing {

struct CaughtMessage {
    QString caption;
    QString text;
};

// Keeps every box the window shows; `onMessage` runs where the box's own event loop would.
class MessageCatcher : public MessageBox::Catcher {
public:
    void take(const QString& caption, const QString& text) override {
        messages.push_back({caption, text});
        if (onMessage) onMessage();
    }

    std::vector<CaughtMessage> messages;
    std::function<void()> onMessage;
};

// An intake runs in the background: these start one and return once it has ended.
inline void takeIn(MainWindow& window, const QStringList& names) {
    QSignalSpy finished(&window, &MainWindow::intakeFinished);
    window.takeDroppedFiles(names);
    if (finished.isEmpty()) QVERIFY(finished.wait(120000));
}

inline void openIn(MainWindow& window) {
    QSignalSpy finished(&window, &MainWindow::intakeFinished);
    window.openFile();
    if (finished.isEmpty()) QVERIFY(finished.wait(120000));
}

// One test's world: a fresh settings folder, a folder for its files and a window on them.
class WindowFixture {
public:
    WindowFixture() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        clearRegistry();
    }

    ~WindowFixture() {
        window.reset();
        clearRegistry();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, s_runSettingsPath);
        OpenDialog::clearNextAnswer();
    }

    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    MainWindow& open() {
        window = std::make_unique<MainWindow>();
        return *window;
    }

    // On Windows the store is the registry, which setPath() does not move: each test
    // starts from, and leaves, an empty key of its own.
    static void clearRegistry() {
#ifdef Q_OS_WIN
        QSettings(QStringLiteral("zunvelo"), QStringLiteral("app_tests")).clear();
        QSettings(QStringLiteral("zunvelo"), QStringLiteral("app_tests-preferences")).clear();
        QSettings(QStringLiteral("zunvelo"), QStringLiteral("app_tests-own-rules")).clear();
#endif
    }

    // The stored values, read as they lie in the file (organisation "zunvelo", the test
    // executable's name as application).
    QVariant stored(const QString& key) const {
        QSettings settings(QStringLiteral("zunvelo"), QStringLiteral("app_tests"));
        return settings.value(key);
    }

    void store(const QString& key, const QVariant& value) const {
        QSettings settings(QStringLiteral("zunvelo"), QStringLiteral("app_tests"));
        settings.setValue(key, value);
    }

    // A file in the test's folder with the given bytes.
    QString writeFile(const QString& name, const QByteArray& bytes) const {
        const QString path = m_filesDir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // A copy of a repository fixture in the test's folder, so outputs land there.
    QString copyFixture(const QString& name, const QString& as = {}) const {
        QFile source(QStringLiteral(ZUNVELO_APP_FIXTURES "/") + name);
        source.open(QIODevice::ReadOnly);
        return writeFile(as.isEmpty() ? name : as, source.readAll());
    }

    QString folder() const { return m_filesDir.path(); }
    // Where QSettings keeps this test's store: <folder>/zunvelo/app_tests.conf.
    QString settingsFolder() const { return m_settingsDir.path(); }

    QLineEdit* edit(engine::ElementKind kind) const { return find<QLineEdit>(editBoxName(kind)); }
    QCheckBox* check(engine::ElementKind kind) const { return find<QCheckBox>(checkBoxName(kind)); }
    QComboBox* modeBox() const { return find<QComboBox>(QStringLiteral("modeBox")); }
    QTreeWidget* resultList() const { return find<QTreeWidget>(QStringLiteral("resultList")); }
    QAction* action(const QString& name) const { return find<QAction>(name); }

    // Rows of the result list as "name|mark".
    QStringList rows() const {
        QStringList out;
        QTreeWidget* list = resultList();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0) + u'|' + list->topLevelItem(i)->text(1);
        return out;
    }
    QString note(int row) const { return resultList()->topLevelItem(row)->text(2); }

    const std::vector<CaughtMessage>& messages() const { return m_catcher.messages; }
    void onMessage(std::function<void()> action) { m_catcher.onMessage = std::move(action); }

    // Where settings go between fixtures (the file dialog keeps its own state there too);
    // main() points it at a folder that lives for the whole run.
    static inline QString s_runSettingsPath;

    std::unique_ptr<MainWindow> window;

private:
    template <typename T>
    T* find(const QString& name) const {
        return window->findChild<T*>(name);
    }

    MessageCatcher m_catcher;
    QTemporaryDir m_settingsDir;
    QTemporaryDir m_filesDirOwner;
    QDir m_filesDir{m_filesDirOwner.path()};
};

}  // namespace zunvelo::app::testing
