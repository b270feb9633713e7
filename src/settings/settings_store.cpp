#include "settings/settings_store.h"

#include "settings/qt_message_catcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace zunvelo::settings {
namespace {

// "paper.tool.exe" -> "paper.tool": only the last full stop and what follows go.
std::string runningExecutableName() {
    std::filesystem::path exe;
    if (QCoreApplication::instance() != nullptr) {
        // The name it was started under: a link to the program under another name keeps
        // settings of its own, as a copy under that name would.
        const QString started = QCoreApplication::arguments().value(0);
        exe = (started.isEmpty() ? QCoreApplication::applicationFilePath() : started)
                  .toStdU16String();
    } else {
        std::error_code error;
        exe = std::filesystem::read_symlink("/proc/self/exe", error);
    }
    const std::u8string stem = exe.stem().u8string();
    return std::string(stem.begin(), stem.end());
}

QString sectionKey(std::string_view section, const char* valueName) {
    return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())) +
           QLatin1Char('/') + QLatin1String(valueName);
}

QString kindKey(engine::ElementKind kind, const char* valueName) {
    return sectionKey(kindInfo(kind).name, valueName);
}

QString toQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

// A text value, or nothing when the stored value is not text at all.
std::optional<std::u16string> readText(const QVariant& value) {
    if (!value.isValid()) return std::nullopt;
    // An INI line edited by hand with an unquoted comma reads back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).toStdU16String();
    if (!value.canConvert<QString>()) return std::nullopt;
    return value.toString().toStdU16String();
}

// The registry keeps numbers as numbers, so text there is not a use flag. An INI file
// keeps every value as text, and a number written earlier reads back as its digits.
std::optional<int> readNumber(const QVariant& value) {
    if (!value.isValid()) return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const int number = value.toInt(&ok);
        return ok ? std::optional<int>(number) : std::nullopt;
    }
    case QMetaType::QString: {
#ifdef Q_OS_WIN
        return std::nullopt;
#else
        bool ok = false;
        const int number = value.toString().trimmed().toInt(&ok, 10);
        return ok ? std::optional<int>(number) : std::nullopt;
#endif
    }
    default: return std::nullopt;
    }
}

}  // namespace

SettingsStore::SettingsStore(std::string applicationName)
    : m_applicationName(applicationName.empty() ? runningExecutableName()
                                                : std::move(applicationName)) {}

namespace {

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

// One QSettings per call: each read or write opens and closes the store by itself.
std::unique_ptr<QSettings> openStore(const std::string& applicationName,
                                     const std::filesystem::path& file) {
    if (!file.empty()) return std::make_unique<QSettings>(pathText(file), QSettings::IniFormat);
    return std::make_unique<QSettings>(QString::fromLatin1(kOrganisation),
                                       QString::fromStdString(applicationName));
}

// QSettings reads its file as it is made, and a pipe or a device there would keep it
// waiting, or reading, for ever. A store made for names no one uses tells where files go
// without touching this one's; the real names then take the place of those.
QString storeFileName(const std::string& applicationName, const std::filesystem::path& file) {
    if (!file.empty()) return pathText(file);
    const QString probeOrganisation = QStringLiteral("zunvelo-probe-organisation");
    const QString probeApplication = QStringLiteral("zunvelo-probe-application");
    QString name = QSettings(QSettings::NativeFormat, QSettings::UserScope, probeOrganisation,
                             probeApplication)
                       .fileName();
    name.replace(probeApplication, QString::fromStdString(applicationName));
    name.replace(probeOrganisation, QString::fromLatin1(kOrganisation));
    return name;
}

// Only a regular file is read or written; nothing there yet is fine too. The registry
// holds no pipes.
bool isPlainStore(const QString& fileName, bool inRegistry) {
#ifdef Q_OS_WIN
    if (inRegistry) return true;
#else
    Q_UNUSED(inRegistry);
#endif
    const QFileInfo info(fileName);
    return !info.exists() || info.isFile();
}

// A file of settings holds sixteen sections of a few patterns; one far larger is no such
// file, and reading it would hold up every start.
constexpr qint64 kMaxStoreBytes = qint64{1} << 20;

// Why the store's file cannot be read as it stands, before QSettings would take it for
// empty and say nothing: a folder that may not be looked into, or a size no store has.
std::string storeFileProblem(const QString& fileName) {
    const QFileInfo file(fileName);
    if (!file.exists()) {
        const QFileInfo folder(file.absolutePath());
        if (folder.exists() && !(folder.isReadable() && folder.isExecutable()))
            return "its folder cannot be read";
        return {};
    }
    if (file.size() > kMaxStoreBytes)
        return "the file has " + std::to_string(file.size()) + " bytes, more than any saved " +
               "settings take (" + std::to_string(kMaxStoreBytes) + ")";
    return {};
}

}  // namespace

SettingsStore SettingsStore::atFile(const std::filesystem::path& iniFile) {
    SettingsStore store(std::string("file"));
    store.m_file = iniFile;
    return store;
}

std::string SettingsStore::fileName() const {
    return storeFileName(m_applicationName, m_file).toStdString();
}

Configuration SettingsStore::load(std::vector<SettingsProblem>& problems) const {
    const QString fileName = storeFileName(m_applicationName, m_file);
    const auto problem = [&](SettingsProblem::Kind kind, std::string value = {},
                             std::string builtInValue = {}) {
        problems.push_back(
            {kind, fileName.toStdString(), std::move(value), std::move(builtInValue), {}});
    };
    if (!isPlainStore(fileName, m_file.empty())) {
        problem(SettingsProblem::Kind::NotAFile);
        return Configuration::builtIn();
    }
    const auto unreadable = [&](std::string detail) {
        problems.push_back(
            {SettingsProblem::Kind::Unreadable, fileName.toStdString(), {}, {}, std::move(detail)});
        return Configuration::builtIn();
    };
    if (std::string detail = storeFileProblem(fileName); !detail.empty())
        return unreadable(std::move(detail));
    const QtMessageCatcher qtMessages;
    const auto store = openStore(m_applicationName, m_file);
    // A file read in part could hold any mix of values: none of them is used.
    if (store->status() != QSettings::NoError) return unreadable({});

    // A value that is missing takes its built-in value quietly; one that is there but of
    // the wrong type says so.
    const auto wrongType = [&](const QString& key, const QString& builtIn) {
        problem(SettingsProblem::Kind::WrongType, key.toStdString(), builtIn.toStdString());
    };
    Configuration configuration;
    bool anySaved = false;  // a file that holds none of the values is no store of them
    const QString modeKey = sectionKey("Mode", "Selected");
    const QVariant savedMode = store->value(modeKey);
    anySaved |= savedMode.isValid();
    std::optional<std::u16string> mode = readText(savedMode);
    if (!mode && savedMode.isValid()) wrongType(modeKey, QStringLiteral("通常"));
    configuration.mode = modeFromSavedText(mode.value_or(u"通常"));
    for (const engine::ElementKind kind : engine::kWindowRowOrder) {
        const engine::ElementKindInfo& info = kindInfo(kind);
        const auto index = static_cast<std::size_t>(kind);
        const QString useKey = kindKey(kind, "Use");
        const QVariant savedUse = store->value(useKey);
        anySaved |= savedUse.isValid();
        const std::optional<int> use = readNumber(savedUse);
        if (!use && savedUse.isValid()) wrongType(useKey, QString::number(info.defaultUse ? 1 : 0));
        configuration.uses[index] = use.value_or(info.defaultUse ? 1 : 0) != 0;

        const QString patternKey = kindKey(kind, "RegularExpression");
        const QVariant savedPattern = store->value(patternKey);
        anySaved |= savedPattern.isValid();
        std::optional<std::u16string> pattern = readText(savedPattern);
        if (!pattern && savedPattern.isValid())
            wrongType(patternKey, toQString(info.defaultPattern));
        configuration.patterns[index] =
            std::move(pattern).value_or(std::u16string(info.defaultPattern));
    }
    // Qt's words on a value it could not make out ("QVariant::load: unknown user type").
    if (const QString said = qtMessages.firstMessage(); !said.isEmpty()) {
        problems.clear();
        return unreadable("Qt: " + said.toStdString());
    }
    if (!anySaved && QFileInfo(fileName).size() > 0) {
        problems.clear();
        return unreadable("it holds none of the saved settings (a damaged file?)");
    }
    return configuration;
}

Configuration SettingsStore::load() const {
    std::vector<SettingsProblem> ignored;
    return load(ignored);
}

bool SettingsStore::save(const Configuration& configuration) const {
    if (!isPlainStore(storeFileName(m_applicationName, m_file), m_file.empty())) return false;
    const auto store = openStore(m_applicationName, m_file);
    // A rule set file holds the rule set alone: what stood in it before goes.
    if (!m_file.empty()) store->clear();
    store->setValue(sectionKey("Mode", "Selected"), toQString(modeText(configuration.mode)));
    for (const engine::ElementKind kind : engine::kWindowRowOrder) {
        const auto index = static_cast<std::size_t>(kind);
        store->setValue(kindKey(kind, "Use"), configuration.uses[index] ? 1 : 0);
        store->setValue(kindKey(kind, "RegularExpression"),
                        toQString(configuration.patterns[index]));
    }
    store->sync();
    return store->status() == QSettings::NoError;
}

void SettingsStore::saveMode(std::optional<engine::OutputMode> mode) const {
    if (!isPlainStore(storeFileName(m_applicationName, m_file), m_file.empty())) return;
    const auto store = openStore(m_applicationName, m_file);
    store->setValue(sectionKey("Mode", "Selected"), toQString(modeText(mode)));
    store->sync();
}

}  // namespace zunvelo::settings
