// The word list is read from a dictionary of the test's own, in a folder whose name is
// outside every ANSI code page but UTF-8's: hunspell must still open it on Windows.
#include "engine/reflow/hunspell_word_check.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zunvelo::engine {
namespace {

TEST(HunspellWordCheck, ReadsADictionaryUnderAJapaneseFolderName) {
    test::TemporaryFolder folder("zunvelo-dictionary");
    const std::filesystem::path words = folder.path() / std::filesystem::path(u8"辞書");
    std::filesystem::create_directory(words);
    test::writeFile(words / "en_US.aff", "SET UTF-8\n");
    test::writeFile(words / "en_US.dic", "2\nreflow\nhyphenation\n");

    const HunspellWordCheck dictionary(words / "en_US.dic");
    EXPECT_TRUE(dictionary.isWord(u"reflow"));
    EXPECT_TRUE(dictionary.isWord(u"hyphenation"));
    EXPECT_FALSE(dictionary.isWord(u"hyphen"));
    EXPECT_FALSE(dictionary.isWord(u""));
}

}  // namespace
}  // namespace zunvelo::engine
