#pragma once
// The English word list of the system's hunspell dictionaries.

#include "engine/reflow/word_check.h"

#include <filesystem>
#include <memory>
#include <mutex>

class Hunspell;

namespace zunvelo::engine {

class HunspellWordCheck : public WordCheck {
public:
    // Loads `dictionary` (the .dic file; its .aff beside it).
    explicit HunspellWordCheck(const std::filesystem::path& dictionary);
    ~HunspellWordCheck() override;

    bool isWord(std::u16string_view word) const override;

    // The installed English dictionary, loaded once for the process when it is first
    // asked; when none is installed it knows no word, and the text's own words decide.
    static const WordCheck& installed();

private:
    std::unique_ptr<Hunspell> m_speller;
    mutable std::mutex m_mutex;  // a speller keeps scratch state between calls
};

}  // namespace zunvelo::engine
