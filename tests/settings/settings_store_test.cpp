// The store reads and writes an INI file in a temporary folder, never the user's own.
#include "settings/settings_store.h"

#include <QDir>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace zunvelo::settings {
namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    }

    // The file QSettings keeps for organisation "zunvelo" and the test's application name.
    QString iniPath() const { return m_dir.path() + "/zunvelo/settings-test.conf"; }

    // QSettings keeps a parsed file while its size and modification time stay the same,
    // and two quick writes of the same size can share a time stamp: each write gets a
    // time of its own, so a rewritten file is always read again.
    void writeIni(const std::string& content) {
        QDir().mkpath(m_dir.path() + "/zunvelo");
        const std::string path = iniPath().toStdString();
        std::ofstream(path, std::ios::binary) << content;
        ++m_writes;
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(m_writes));
    }

    QTemporaryDir m_dir;
    SettingsStore m_store{"settings-test"};
    int m_writes = 0;
};

std::size_t at(engine::ElementKind kind) { return static_cast<std::size_t>(kind); }

TEST_F(SettingsStoreTest, FirstStartGivesTheDefaultsOfTheKindsTable) {
    const Configuration loaded = m_store.load();
    EXPECT_EQ(loaded.mode, engine::OutputMode::Normal);  // "通常" selects the normal entry
    for (const engine::ElementKindInfo& info : engine::kElementKinds) {
        SCOPED_TRACE(std::string(info.name));
        EXPECT_EQ(loaded.uses[at(info.kind)], info.defaultUse);
        EXPECT_EQ(loaded.patterns[at(info.kind)], info.defaultPattern);
    }
    EXPECT_TRUE(loaded.uses[at(engine::ElementKind::Section)]);
    EXPECT_EQ(loaded.patterns[at(engine::ElementKind::Footer)], u"^\\-\\-[0-9]+");
}

TEST_F(SettingsStoreTest, ValuesSurviveIntoANewStoreAndLandInTheNamedSections) {
    const std::u16string pattern = u"^図[0-9]+, \"x\"=\\d{1,3};#";
    Configuration saved = Configuration::builtIn();
    saved.mode = engine::OutputMode::Extended;
    saved.uses[at(engine::ElementKind::FigCaption)] = true;
    saved.uses[at(engine::ElementKind::Section)] = false;
    saved.patterns[at(engine::ElementKind::FigCaption)] = pattern;
    saved.patterns[at(engine::ElementKind::Section)] = u"";
    m_store.save(saved);

    const Configuration loaded = SettingsStore{"settings-test"}.load();
    EXPECT_EQ(loaded.mode, engine::OutputMode::Extended);
    EXPECT_EQ(loaded.uses, saved.uses);
    EXPECT_EQ(loaded.patterns, saved.patterns);  // the empty Section pattern stays empty

    // On disk at once, under organisation "zunvelo", sections by kind name, the mode as
    // its entry's full text and the use flags as numbers.
    QSettings raw(iniPath(), QSettings::IniFormat);
    EXPECT_EQ(raw.value("Mode/Selected").toString().toStdU16String(),
              u"拡張整形（通常整形に加え、文の属性を出力します）");
    EXPECT_EQ(raw.value("FigCaption/Use").toString(), "1");
    EXPECT_EQ(raw.value("Section/Use").toString(), "0");
    EXPECT_EQ(raw.value("FigCaption/RegularExpression").toString().toStdU16String(), pattern);
    EXPECT_EQ(raw.childGroups().size(), 16);  // Mode and the fifteen kinds
}

TEST_F(SettingsStoreTest, SavedModeTextsSelectTheFirstEntryTheyBegin) {
    const struct {
        std::string stored;
        std::optional<engine::OutputMode> mode;
    } cases[] = {
        {"通常", engine::OutputMode::Normal},
        {"拡張", engine::OutputMode::Extended},
        {"拡張整形（通常整形に加え、文の属性を出力します）", engine::OutputMode::Extended},
        {"", engine::OutputMode::Normal},
        {"Extended", std::nullopt},
        {"整形", std::nullopt},  // inside an entry, not at its start
    };
    for (const auto& c : cases) {
        writeIni("[Mode]\nSelected=" + c.stored + "\n");
        EXPECT_EQ(SettingsStore{"settings-test"}.load().mode, c.mode) << c.stored;
    }
    // A mode box without a selection saves an empty text.
    m_store.saveMode(std::nullopt);
    EXPECT_EQ(QSettings(iniPath(), QSettings::IniFormat).value("Mode/Selected").toString(), "");
}

// One problem per value of the wrong type, in the order of loading, with the file.
std::vector<std::string> described(const std::vector<SettingsProblem>& problems,
                                   const QString& file) {
    std::vector<std::string> lines;
    for (const SettingsProblem& problem : problems) {
        EXPECT_EQ(problem.kind, SettingsProblem::Kind::WrongType);
        EXPECT_EQ(problem.file, file.toStdString());
        lines.push_back(problem.value + "=" + problem.builtInValue);
    }
    return lines;
}

TEST_F(SettingsStoreTest, UseValuesAsTheFileHoldsThem) {
    writeIni("[Section]\nUse=abc\n[Header]\nUse=\n[Title]\nUse=5\n[Footer]\nUse=0\n"
             "[Content]\nUse=99999999999\n");
    std::vector<SettingsProblem> problems;
    const Configuration loaded = SettingsStore{"settings-test"}.load(problems);
    EXPECT_TRUE(loaded.uses[at(engine::ElementKind::Section)]);  // not a number: the default
    EXPECT_TRUE(loaded.uses[at(engine::ElementKind::Header)]);   // empty: the default
    EXPECT_TRUE(loaded.uses[at(engine::ElementKind::Title)]);  // any number but 0 counts as checked
    EXPECT_FALSE(loaded.uses[at(engine::ElementKind::Footer)]);
    EXPECT_FALSE(loaded.uses[at(engine::ElementKind::Content)]);  // beyond 32 bits: the default
    EXPECT_EQ(described(problems, iniPath()),
              (std::vector<std::string>{"Content/Use=0", "Section/Use=1", "Header/Use=1"}));
}

TEST_F(SettingsStoreTest, TextsOfTheWrongTypeGiveWayToTheBuiltInOnes) {
    writeIni("[Mode]\nSelected=@Rect(1 2 3 4)\n[Footer]\nRegularExpression=@Rect(1 2 3 4)\n"
             "[Title]\nRegularExpression=@ByteArray(^Title)\n");
    std::vector<SettingsProblem> problems;
    const Configuration loaded = m_store.load(problems);
    EXPECT_EQ(loaded.mode, engine::OutputMode::Normal);
    EXPECT_EQ(loaded.patterns[at(engine::ElementKind::Footer)], u"^\\-\\-[0-9]+");
    EXPECT_EQ(loaded.patterns[at(engine::ElementKind::Title)], u"^Title");  // bytes read as text
    EXPECT_EQ(
        described(problems, iniPath()),
        (std::vector<std::string>{"Mode/Selected=通常", "Footer/RegularExpression=^\\-\\-[0-9]+"}));
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeReadGivesTheBuiltInConfiguration) {
    struct Case {
        const char* what;
        std::function<void()> make;
        SettingsProblem::Kind kind;
    };
    const std::string path = iniPath().toStdString();
    const std::vector<Case> cases{
        {"a line it cannot parse", [&] { writeIni("[Section\nUse=0\n"); },
         SettingsProblem::Kind::Unreadable},
        {"a folder", [&] { std::filesystem::create_directories(path); },
         SettingsProblem::Kind::NotAFile},
#ifndef _WIN32
        // Opening it would wait for a writer that never comes, in loading and in saving.
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         SettingsProblem::Kind::NotAFile},
#endif
        // These QSettings reads as nothing at all, or with a warning of its own on the
        // console: each says so instead of falling back in silence.
        {"random bytes", [&] { writeIni(std::string("\x8f\x01\xfe\x00\x93 z\x7f\n\xc3", 9)); },
         SettingsProblem::Kind::Unreadable},
        {"a value Qt cannot make out",
         [&] { writeIni("[Mode]\nSelected=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5NoSuchType)\n"); },
         SettingsProblem::Kind::Unreadable},
        {"a file far larger than any settings",
         [&] { writeIni("[Mode]\nSelected=" + std::string(std::size_t{2} << 20, 'a') + "\n"); },
         SettingsProblem::Kind::Unreadable},
    };
    const Configuration builtIn = Configuration::builtIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path);
        QDir().mkpath(m_dir.path() + "/zunvelo");
        c.make();
        std::vector<SettingsProblem> problems;
        ::testing::internal::CaptureStderr();
        const Configuration loaded = m_store.load(problems);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(loaded.mode, builtIn.mode);
        EXPECT_EQ(loaded.uses, builtIn.uses);
        EXPECT_EQ(loaded.patterns, builtIn.patterns);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].kind, c.kind);
        EXPECT_EQ(problems[0].file, path);
        if (c.kind == SettingsProblem::Kind::NotAFile) {
            m_store.saveMode(engine::OutputMode::Extended);
            m_store.save(builtIn);
            EXPECT_FALSE(std::filesystem::is_regular_file(path)) << "left as it is";
        }
    }
}

#ifndef _WIN32
TEST_F(SettingsStoreTest, AFolderThatCannotBeReadIsSaidSo) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    m_store.saveMode(engine::OutputMode::Extended);
    const std::string folder = (m_dir.path() + "/zunvelo").toStdString();
    ASSERT_EQ(::chmod(folder.c_str(), 0), 0);
    std::vector<SettingsProblem> problems;
    const Configuration loaded = m_store.load(problems);
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(loaded.mode, engine::OutputMode::Normal);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, SettingsProblem::Kind::Unreadable);
    EXPECT_EQ(problems[0].detail, "its folder cannot be read");
}
#endif

TEST_F(SettingsStoreTest, AHandEditedPatternWithACommaIsKeptWhole) {
    writeIni("[Chapter]\nRegularExpression=^[0-9]{1,2}$\n");
    EXPECT_EQ(SettingsStore{"settings-test"}.load().patterns[at(engine::ElementKind::Chapter)],
              u"^[0-9]{1,2}$");
}

TEST_F(SettingsStoreTest, ApplicationNamesKeepTheirOwnSettings) {
    m_store.saveMode(engine::OutputMode::Extended);
    EXPECT_EQ(SettingsStore{"another-name"}.load().mode, engine::OutputMode::Normal);
}

TEST_F(SettingsStoreTest, TheFileNameIsTheOneQSettingsUses) {
    EXPECT_EQ(m_store.fileName(), iniPath().toStdString());
}

TEST(SettingsStoreName, DefaultsToTheRunningExecutableWithoutItsExtension) {
    EXPECT_EQ(SettingsStore{}.applicationName(), "settings_tests");
}

}  // namespace
}  // namespace zunvelo::settings
