#include "engine/reflow/hunspell_word_check.h"

#include "engine/utf8.h"
#include "platform/dictionary_files.h"

#include <hunspell.hxx>

#include <array>
#include <mutex>
#include <system_error>

namespace zunvelo::engine {

HunspellWordCheck::HunspellWordCheck(const std::filesystem::path& dictionary) {
    std::filesystem::path affixes = dictionary;
    affixes.replace_extension(".aff");
    m_speller = std::make_unique<Hunspell>(platform::hunspellFileName(affixes).c_str(),
                                           platform::hunspellFileName(dictionary).c_str());
}

HunspellWordCheck::~HunspellWordCheck() = default;

bool HunspellWordCheck::isWord(std::u16string_view word) const {
    if (word.empty()) return false;
    const std::string bytes = toUtf8(word);
    const std::lock_guard lock(m_mutex);
    return m_speller->spell(bytes);
}

namespace {

std::unique_ptr<HunspellWordCheck> loadInstalled() {
    static constexpr std::array kNames{"en_US", "en_GB", "en_CA", "en_AU"};
    for (const char* name : kNames) {
        const std::filesystem::path dictionary =
            platform::dictionaryFolder() / (std::string(name) + ".dic");
        std::filesystem::path affixes = dictionary;
        affixes.replace_extension(".aff");
        std::error_code error;
        if (std::filesystem::is_regular_file(dictionary, error) &&
            std::filesystem::is_regular_file(affixes, error))
            return std::make_unique<HunspellWordCheck>(dictionary);
    }
    return nullptr;
}

// Loading takes a good part of a second: a run whose text settles every hyphen itself
// never pays for it.
class InstalledDictionary : public WordCheck {
public:
    bool isWord(std::u16string_view word) const override {
        std::call_once(m_loaded, [this] { m_dictionary = loadInstalled(); });
        return m_dictionary && m_dictionary->isWord(word);
    }

private:
    mutable std::once_flag m_loaded;
    mutable std::unique_ptr<HunspellWordCheck> m_dictionary;
};

}  // namespace

const WordCheck& HunspellWordCheck::installed() {
    // Never destroyed: freeing a loaded dictionary's pieces one by one at exit cost a tenth
    // of a run on a text of some megabytes, for memory that the system takes back anyway.
    static const InstalledDictionary& dictionary = *new InstalledDictionary;
    return dictionary;
}

}  // namespace zunvelo::engine
