// The store reads and writes an INI file in a temporary folder, never the user's own.
#include "settings/settings_store.h"

#include <QDir>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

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

    void writeIni(const std::string& content) {
        QDir().mkpath(m_dir.path() + "/zunvelo");
        std::ofstream(iniPath().toStdString(), std::ios::binary) << content;
    }

    QTemporaryDir m_dir;
    SettingsStore m_store{"settings-test"};
};

TEST_F(SettingsStoreTest, FirstStartGivesTheDefaultsOfTheKindsTable) {
    EXPECT_EQ(m_store.readMode(), u"通常");
    for (const ElementKindInfo& info : kElementKinds) {
        SCOPED_TRACE(std::string(info.name));
        EXPECT_EQ(m_store.readUse(info.kind), info.defaultUse ? 1 : 0);
        EXPECT_EQ(m_store.readPattern(info.kind), info.defaultPattern);
    }
    EXPECT_EQ(m_store.readUse(ElementKind::Section), 1);
    EXPECT_EQ(m_store.readPattern(ElementKind::Footer), u"^\\-\\-[0-9]+");
}

TEST_F(SettingsStoreTest, ValuesSurviveIntoANewStoreAndLandInTheNamedSections) {
    const std::u16string mode = u"拡張整形（通常整形に加え、文の属性を出力します）";
    const std::u16string pattern = u"^図[0-9]+, \"x\"=\\d{1,3};#";
    m_store.writeMode(mode);
    m_store.writeUse(ElementKind::FigCaption, 1);
    m_store.writeUse(ElementKind::Section, 0);
    m_store.writePattern(ElementKind::FigCaption, pattern);

    const SettingsStore again{"settings-test"};
    EXPECT_EQ(again.readMode(), mode);
    EXPECT_EQ(again.readUse(ElementKind::FigCaption), 1);
    EXPECT_EQ(again.readUse(ElementKind::Section), 0);
    EXPECT_EQ(again.readPattern(ElementKind::FigCaption), pattern);

    // Written through to disk at once, under organisation "zunvelo", sections by kind name.
    QSettings raw(iniPath(), QSettings::IniFormat);
    EXPECT_EQ(raw.value("Mode/Selected").toString().toStdU16String(), mode);
    EXPECT_EQ(raw.value("FigCaption/Use").toInt(), 1);
    EXPECT_EQ(raw.value("FigCaption/RegularExpression").toString().toStdU16String(), pattern);
}

TEST_F(SettingsStoreTest, AStoredEmptyPatternIsReadAsEmptyNotAsTheDefault) {
    m_store.writePattern(ElementKind::Section, u"");
    EXPECT_EQ(SettingsStore{"settings-test"}.readPattern(ElementKind::Section), u"");
}

TEST_F(SettingsStoreTest, UseValuesAsTheFileHoldsThem) {
    writeIni("[Section]\nUse=abc\n[Header]\nUse=\n[Title]\nUse=5\n[Footer]\nUse=0\n"
             "[Content]\nUse=99999999999\n");
    const SettingsStore store{"settings-test"};
    EXPECT_EQ(store.readUse(ElementKind::Section), 1);    // not a number: the default
    EXPECT_EQ(store.readUse(ElementKind::Header), 1);     // empty: the default
    EXPECT_EQ(store.readUse(ElementKind::Title), 5);      // any number counts as checked
    EXPECT_EQ(store.readUse(ElementKind::Footer), 0);
    EXPECT_EQ(store.readUse(ElementKind::Content), 0);    // beyond 32 bits: the default
}

TEST_F(SettingsStoreTest, AHandEditedPatternWithACommaIsKeptWhole) {
    writeIni("[Chapter]\nRegularExpression=^[0-9]{1,2}$\n");
    EXPECT_EQ(SettingsStore{"settings-test"}.readPattern(ElementKind::Chapter), u"^[0-9]{1,2}$");
}

TEST_F(SettingsStoreTest, ApplicationNamesKeepTheirOwnSettings) {
    m_store.writeMode(u"拡張");
    EXPECT_EQ(SettingsStore{"another-name"}.readMode(), u"通常");
}

TEST(SettingsStoreName, DefaultsToTheRunningExecutableWithoutItsExtension) {
    EXPECT_EQ(SettingsStore{}.applicationName(), "settings_tests");
}

}  // namespace
}  // namespace zunvelo::settings
