/*
 * Keeps the preferences in a QSettings store of their own, apart from the rules' store, under a
 * name derived from the same application name. Loading starts from the defaults and replaces a
 * value only where the store holds a usable one, so a missing, odd or unreadable store still gives
 * a complete set. Saving writes the same keys back, and both directions check the file before
 * QSettings opens it. The typed patterns travel through a pair of helpers that work inside one
 * settings group.
 */
#include "settings/preferences_store.h"

#include "settings/qt_message_catcher.h"
#include "settings/settings_store.h"

#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

namespace zunvelo::settings {
namespace {

// These keys are the stored format, shared by load() and save(); a renamed one makes the value
// saved under the old name read as missing.
const QString kPreviewShownKey = QStringLiteral("Preview/Shown");
const QString kEncodingKey = QStringLiteral("Output/Encoding");
const QString kKeepParagraphsKey = QStringLiteral("Reflow/KeepParagraphs");
const QString kLatinWordsKey = QStringLiteral("Reflow/LatinWords");
const QString kJoinJapaneseSpacesKey = QStringLiteral("Reflow/JoinJapaneseSpaces");
const QString kNearestCharactersKey = QStringLiteral("Output/NearestCharacters");
const QString kPdfKeepParagraphsKey = QStringLiteral("Reflow/PdfKeepParagraphs");
const QString kPdfLatinWordsKey = QStringLiteral("Reflow/PdfLatinWords");
const QString kWindowSizeKey = QStringLiteral("Window/Size");
const QString kSplitterKey = QStringLiteral("Window/Splitter");
const QString kLanguageKey = QStringLiteral("Window/Language");
const QString kOwnRulesKeptKey = QStringLiteral("Rules/OwnRulesKept");
// One group for the typed patterns, a value and its reason per kind by the kind's name.
const QString kTypedPatternGroup = QStringLiteral("TypedPattern");
// Appended to the kind's name, so a pattern and its reason sit side by side in the group.
const QString kReasonSuffix = QStringLiteral("Reason");

const QString kCp932Text = QStringLiteral("cp932");
const QString kUtf8Text = QStringLiteral("utf-8");

std::unique_ptr<QSettings> openStore(const std::string& applicationName) {
    return std::make_unique<QSettings>(QString::fromLatin1(kOrganisation),
                                       QString::fromStdString(applicationName));
}

// Goes through text so that a stored bool, " TRUE " and 1 all read as true. Anything unrecognised,
// such as "yes", gives the fallback and not false.
bool readFlag(const QSettings& store, const QString& key, bool fallback) {
    const QVariant value = store.value(key);
    if (!value.isValid()) return fallback;
    const QString text = value.toString().trimmed().toLower();
    if (text == u"true" || text == u"1") return true;
    if (text == u"false" || text == u"0") return false;
    return fallback;
}

// The length is passed along because the name's characters need not end in a null.
QString kindName(const engine::ElementKindInfo& info) {
    return QString::fromLatin1(info.name.data(), static_cast<qsizetype>(info.name.size()));
}

void readTypedPatterns(QSettings& store, Preferences& preferences) {
    store.beginGroup(kTypedPatternGroup);
    for (const engine::ElementKindInfo& info : engine::kElementKinds) {
        const QVariant text = store.value(kindName(info));
        // Skips a missing value, and also one that is no single string: in an INI-style store,
        // text with an unquoted comma comes back as a list.
        if (text.typeId() != QMetaType::QString) continue;
        TypedPattern& typed = preferences.typedPatterns[static_cast<std::size_t>(info.kind)];
        typed.text = text.toString().toStdU16String();
        typed.reason = store.value(kindName(info) + kReasonSuffix).toString().toStdString();
    }
    // Without this, the keys load() reads afterwards, such as the language, would be looked up
    // inside the group.
    store.endGroup();
}

void writeTypedPatterns(QSettings& store, const Preferences& preferences) {
    store.beginGroup(kTypedPatternGroup);
    for (const engine::ElementKindInfo& info : engine::kElementKinds) {
        const TypedPattern& typed = preferences.typedPatterns[static_cast<std::size_t>(info.kind)];
        // An emptied pattern takes its reason with it; merely skipping it would let the old pair
        // return at the next load.
        if (typed.text.empty()) {
            store.remove(kindName(info));
            store.remove(kindName(info) + kReasonSuffix);
            continue;
        }
        store.setValue(kindName(info), QString::fromStdU16String(typed.text));
        store.setValue(kindName(info) + kReasonSuffix, QString::fromStdString(typed.reason));
    }
    store.endGroup();
}

}  // namespace

PreferencesStore::PreferencesStore(const std::string& applicationName)
    : m_rulesApplicationName(applicationName),
      m_applicationName(applicationName + "-preferences") {}

// Found without opening the store, as the rules' store finds its own.
std::string PreferencesStore::fileName() const {
    return SettingsStore(m_applicationName).fileName();
}

// Built from the rules' name, not the preferences' one: "app" gives "app-own-rules", never
// "app-preferences-own-rules".
std::string PreferencesStore::ownRulesApplicationName() const {
    return m_rulesApplicationName + "-own-rules";
}

Preferences PreferencesStore::load() const {
    Preferences preferences;
    // Only a regular file is read: a pipe there would keep the window waiting.
    const QFileInfo file(QString::fromStdString(fileName()));
    // A file that does not exist yet passes, and the reads below then give their fallbacks.
    if (file.exists() && !file.isFile()) return preferences;
    // Far beyond what a few preferences take: no file of them, and a slow start if read.
    if (file.size() > (qint64{1} << 20)) return preferences;
    // A damaged value reads as none; Qt's words on it stay off the console.
    const QtMessageCatcher qtMessages;
    // Declared after the message catcher and so destroyed before it, which keeps the catcher in
    // place while the store closes.
    const auto store = openStore(m_applicationName);
    if (store->status() != QSettings::NoError) return preferences;
    preferences.previewShown = readFlag(*store, kPreviewShownKey, preferences.previewShown);
    // " UTF-8 " matches after trimming and lowering; any other text, or none, keeps the default
    // encoding.
    if (store->value(kEncodingKey).toString().trimmed().toLower() == kUtf8Text)
        preferences.encoding = engine::OutputEncoding::Utf8;
    preferences.reflow.keepParagraphs = readFlag(*store, kKeepParagraphsKey, false);
    preferences.reflow.latinWords = readFlag(*store, kLatinWordsKey, false);
    // A switch that is on leaves the choice to the kind of input.
    if (!readFlag(*store, kJoinJapaneseSpacesKey, true))
        preferences.reflow.joinJapaneseSpaces = false;
    // Only a stored false sets a value. True or a missing key leaves it unset, which
    // runConfigurationWithoutRules() passes on for the run to decide.
    if (!readFlag(*store, kNearestCharactersKey, true)) preferences.nearestCharacters = false;
    preferences.pdfReflow.keepParagraphs = readFlag(*store, kPdfKeepParagraphsKey, true);
    preferences.pdfReflow.latinWords = readFlag(*store, kPdfLatinWordsKey, true);
    const QSize size = store->value(kWindowSizeKey).toSize();
    // QSize counts 0 by 300 as valid, so the second test is what refuses a window without an area.
    if (size.isValid() && !size.isEmpty()) preferences.windowSize = size;
    preferences.splitterState = store->value(kSplitterKey).toByteArray();
    readTypedPatterns(*store, preferences);
    const QString language = store->value(kLanguageKey).toString().trimmed().toLower();
    // Any other language leaves the default in place, so callers never receive an unknown code
    // from the store.
    if (language == u"ja" || language == u"en") preferences.language = language.toStdString();
    preferences.ownRulesKept = readFlag(*store, kOwnRulesKeptKey, false);
    return preferences;
}

// Returns silently, with nothing written, when something other than a regular file stands at the
// store's path.
void PreferencesStore::save(const Preferences& preferences) const {
    const QFileInfo file(QString::fromStdString(fileName()));
    if (file.exists() && !file.isFile()) return;
    const auto store = openStore(m_applicationName);
    store->setValue(kPreviewShownKey, preferences.previewShown);
    store->setValue(kEncodingKey,
                    preferences.encoding == engine::OutputEncoding::Utf8 ? kUtf8Text : kCp932Text);
    store->setValue(kKeepParagraphsKey, preferences.reflow.keepParagraphs);
    store->setValue(kLatinWordsKey, preferences.reflow.latinWords);
    // Unset is written as true, which load() turns back into unset. An explicit true therefore
    // also comes back as unset, while false survives the round trip; the nearest characters below
    // behave alike.
    store->setValue(kJoinJapaneseSpacesKey, preferences.reflow.joinJapaneseSpaces.value_or(true));
    store->setValue(kNearestCharactersKey, preferences.nearestCharacters.value_or(true));
    store->setValue(kPdfKeepParagraphsKey, preferences.pdfReflow.keepParagraphs);
    store->setValue(kPdfLatinWordsKey, preferences.pdfReflow.latinWords);
    // An invalid size, like an empty splitter state, is not written, so the value stored earlier
    // stays.
    if (preferences.windowSize.isValid()) store->setValue(kWindowSizeKey, preferences.windowSize);
    if (!preferences.splitterState.isEmpty())
        store->setValue(kSplitterKey, preferences.splitterState);
    // Leaves the group again before returning, so the two keys after it land at their full names.
    writeTypedPatterns(*store, preferences);
    store->setValue(kLanguageKey, QString::fromStdString(preferences.language));
    store->setValue(kOwnRulesKeptKey, preferences.ownRulesKept);
    // Writes the pending values out now and takes in what other processes changed in the store
    // meanwhile.
    store->sync();
}

}  // namespace zunvelo::settings
