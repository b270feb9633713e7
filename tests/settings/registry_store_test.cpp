// On Windows the store is the registry: HKEY_CURRENT_USER\Software\zunvelo\<application>,
// one key per section, the texts as REG_SZ and the use flags as REG_DWORD. Each test uses
// an application key of its own and removes it again.
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace zunvelo::settings {
namespace {

// The use flags and the patterns of a Configuration are indexed by the number of the element kind.
std::size_t at(engine::ElementKind kind) { return static_cast<std::size_t>(kind); }

std::wstring wide(std::string_view text) {
    return std::wstring(text.begin(), text.end());  // the key and value names are ASCII
}

// Holds the raw bytes, terminating zero included, so that textOf and numberOf can judge type and
// length themselves.
struct RegistryValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// The process id in the name keeps test programs that run at the same time apart. Tests within one
// process share the key, so each must leave it removed for the next.
class RegistryStoreTest : public ::testing::Test {
protected:
    // gtest calls this after a failed ASSERT too. The result is not looked at: a test that stored
    // nothing has no key to delete.
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, applicationKey().c_str()); }

    std::wstring applicationKey() const { return L"Software\\zunvelo\\" + wide(m_name); }

    // Gives nullopt when the key or the value is missing. RRF_RT_ANY lets a value of an unexpected
    // type through, so that the caller's type check reports it.
    std::optional<RegistryValue> value(std::string_view section, const wchar_t* name) const {
        const std::wstring key = applicationKey() + L"\\" + wide(section);
        RegistryValue found;
        DWORD size = 0;
        // With no buffer this call only tells the size to reserve for the second one.
        if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND,
                           &found.type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        found.bytes.resize(size);
        if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND,
                           &found.type, found.bytes.data(), &size) != ERROR_SUCCESS)
            return std::nullopt;
        // The second call sets size to the bytes it wrote, which can be fewer than were reserved.
        found.bytes.resize(size);
        return found;
    }

    // The registry counts bytes and wants the terminating zero among them: "0" is stored as (1 +
    // 1) * 2 = 4 bytes. A failed ASSERT here leaves only this helper, not the test that called it.
    void setText(std::string_view section, const wchar_t* name, const std::wstring& text) {
        const std::wstring key = applicationKey() + L"\\" + wide(section);
        ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, text.c_str(),
                                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }

    // Must stay declared before m_store, which is built from it.
    const std::string m_name = "registry-test-" + std::to_string(::GetCurrentProcessId());
    SettingsStore m_store{m_name};
};

// The text of a REG_SZ value, which must end in its terminating zero.
std::u16string textOf(const RegistryValue& value) {
    EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ));
    EXPECT_GE(value.bytes.size(), 2u);
    EXPECT_EQ(value.bytes.size() % 2, 0u);
    std::u16string text(value.bytes.size() / 2, u'\0');
    std::memcpy(text.data(), value.bytes.data(), value.bytes.size());
    EXPECT_EQ(text.back(), u'\0');
    // Drops the terminator: an empty text is stored as 2 bytes, becomes one unit and ends here as
    // u"".
    text.pop_back();
    return text;
}

// The EXPECTs report a wrong type or size but do not stop, so the copy is bounded by both sizes; a
// shorter value leaves the remaining bytes zero.
DWORD numberOf(const RegistryValue& value) {
    EXPECT_EQ(value.type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value.bytes.size(), sizeof(DWORD));
    DWORD number = 0;
    std::memcpy(&number, value.bytes.data(), std::min(value.bytes.size(), sizeof number));
    return number;
}

// Saves through the store, reads the result back with plain registry calls, then loads it again.
// The pattern holds quotes, a comma, a backslash and a semicolon, which must arrive unescaped.
TEST_F(RegistryStoreTest, EveryValueLandsUnderItsSectionKeyWithItsType) {
    const std::u16string pattern = u"^図[0-9]+, \"x\"=\\d{1,3};#";
    Configuration saved = Configuration::builtIn();
    saved.mode = engine::OutputMode::Extended;
    saved.uses[at(engine::ElementKind::FigCaption)] = true;
    saved.uses[at(engine::ElementKind::Section)] = false;
    saved.patterns[at(engine::ElementKind::FigCaption)] = pattern;
    // An empty pattern must still be written as a value, since the loop below requires both values
    // for each kind.
    saved.patterns[at(engine::ElementKind::Section)] = u"";
    m_store.save(saved);

    const std::optional<RegistryValue> mode = value("Mode", L"Selected");
    ASSERT_TRUE(mode);
    EXPECT_EQ(textOf(*mode), u"拡張整形（通常整形に加え、文の属性を出力します）");
    for (const engine::ElementKind kind : engine::kWindowRowOrder) {
        const std::string_view section = engine::kindInfo(kind).name;
        SCOPED_TRACE(std::string(section));
        const std::optional<RegistryValue> use = value(section, L"Use");
        const std::optional<RegistryValue> rule = value(section, L"RegularExpression");
        ASSERT_TRUE(use && rule);
        EXPECT_EQ(numberOf(*use), saved.uses[at(kind)] ? 1u : 0u);
        EXPECT_EQ(textOf(*rule), saved.patterns[at(kind)]);
    }

    // Sixteen section keys and nothing else under the application's key.
    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, applicationKey().c_str(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD subkeys = 0;
    DWORD values = 0;
    ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                       nullptr, nullptr, nullptr);
    ::RegCloseKey(key);
    // Mode and the fifteen kinds.
    EXPECT_EQ(subkeys, 16u);
    EXPECT_EQ(values, 0u);

    // A second store, so the values have to come from the registry and not from anything m_store
    // may hold.
    const Configuration loaded = SettingsStore{m_name}.load();
    EXPECT_EQ(loaded.mode, engine::OutputMode::Extended);
    EXPECT_EQ(loaded.uses, saved.uses);
    EXPECT_EQ(loaded.patterns, saved.patterns);
}

// The text "0" is not converted to a flag, although it looks like one. The reported problem proves
// the refusal even where the default is itself false.
TEST_F(RegistryStoreTest, AUseFlagStoredAsTextIsOfTheWrongType) {
    setText("Footnote", L"Use", L"0");
    std::vector<SettingsProblem> problems;
    const Configuration loaded = m_store.load(problems);
    EXPECT_EQ(loaded.uses[at(engine::ElementKind::Footnote)],
              engine::kindInfo(engine::ElementKind::Footnote).defaultUse);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, SettingsProblem::Kind::WrongType);
}

}  // namespace
}  // namespace zunvelo::settings
