#include "settings/preferences_store.h"

#include "settings/settings_store.h"

#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

namespace zunvelo::settings {
namespace {

const QString kPreviewShownKey = QStringLiteral("Preview/Shown");
const QString kEncodingKey = QStringLiteral("Output/Encoding");
const QString kKeepParagraphsKey = QStringLiteral("Reflow/KeepParagraphs");
const QString kLatinWordsKey = QStringLiteral("Reflow/LatinWords");
const QString kPdfKeepParagraphsKey = QStringLiteral("Reflow/PdfKeepParagraphs");
const QString kPdfLatinWordsKey = QStringLiteral("Reflow/PdfLatinWords");
const QString kWindowSizeKey = QStringLiteral("Window/Size");
const QString kSplitterKey = QStringLiteral("Window/Splitter");

const QString kCp932Text = QStringLiteral("cp932");
const QString kUtf8Text = QStringLiteral("utf-8");

std::unique_ptr<QSettings> openStore(const std::string& applicationName) {
    return std::make_unique<QSettings>(QString::fromLatin1(kOrganisation),
                                       QString::fromStdString(applicationName));
}

bool readFlag(const QSettings& store, const QString& key, bool fallback) {
    const QVariant value = store.value(key);
    if (!value.isValid()) return fallback;
    const QString text = value.toString().trimmed().toLower();
    if (text == u"true" || text == u"1") return true;
    if (text == u"false" || text == u"0") return false;
    return fallback;
}

}  // namespace

PreferencesStore::PreferencesStore(const std::string& applicationName)
    : m_applicationName(applicationName + "-preferences") {}

// Found without opening the store, as the rules' store finds its own.
std::string PreferencesStore::fileName() const {
    return SettingsStore(m_applicationName).fileName();
}

Preferences PreferencesStore::load() const {
    Preferences preferences;
    // Only a regular file is read: a pipe there would keep the window waiting.
    const QFileInfo file(QString::fromStdString(fileName()));
    if (file.exists() && !file.isFile()) return preferences;
    const auto store = openStore(m_applicationName);
    if (store->status() != QSettings::NoError) return preferences;
    preferences.previewShown = readFlag(*store, kPreviewShownKey, preferences.previewShown);
    if (store->value(kEncodingKey).toString().trimmed().toLower() == kUtf8Text)
        preferences.encoding = OutputEncoding::Utf8;
    preferences.reflow.keepParagraphs = readFlag(*store, kKeepParagraphsKey, false);
    preferences.reflow.latinWords = readFlag(*store, kLatinWordsKey, false);
    preferences.pdfReflow.keepParagraphs = readFlag(*store, kPdfKeepParagraphsKey, true);
    preferences.pdfReflow.latinWords = readFlag(*store, kPdfLatinWordsKey, true);
    const QSize size = store->value(kWindowSizeKey).toSize();
    if (size.isValid() && !size.isEmpty()) preferences.windowSize = size;
    preferences.splitterState = store->value(kSplitterKey).toByteArray();
    return preferences;
}

void PreferencesStore::save(const Preferences& preferences) const {
    const QFileInfo file(QString::fromStdString(fileName()));
    if (file.exists() && !file.isFile()) return;
    const auto store = openStore(m_applicationName);
    store->setValue(kPreviewShownKey, preferences.previewShown);
    store->setValue(kEncodingKey,
                    preferences.encoding == OutputEncoding::Utf8 ? kUtf8Text : kCp932Text);
    store->setValue(kKeepParagraphsKey, preferences.reflow.keepParagraphs);
    store->setValue(kLatinWordsKey, preferences.reflow.latinWords);
    store->setValue(kPdfKeepParagraphsKey, preferences.pdfReflow.keepParagraphs);
    store->setValue(kPdfLatinWordsKey, preferences.pdfReflow.latinWords);
    if (preferences.windowSize.isValid()) store->setValue(kWindowSizeKey, preferences.windowSize);
    if (!preferences.splitterState.isEmpty())
        store->setValue(kSplitterKey, preferences.splitterState);
    store->sync();
}

}  // namespace zunvelo::settings
