#include "engine/classify/rule_regex.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace zunvelo::engine {
namespace {

// ICU's traits as the library ships them: the rules' own traits must answer as they do.
using LibraryRegex = boost::basic_regex<UChar32, boost::icu_regex_traits>;
using Codes = std::basic_string<UChar32>;

// Where the first match begins and ends; nothing for no match, and -1 for a pattern the
// library refuses.
template <class Regex>
std::optional<std::pair<long, long>> firstMatch(const Codes& pattern, const Codes& subject) {
    Regex regex;
    try {
        regex.assign(pattern.data(), pattern.data() + pattern.size(), boost::regex::perl);
    } catch (const std::exception&) {
        return std::pair<long, long>{-1, -1};
    }
    boost::match_results<const UChar32*> match;
    if (!boost::regex_search(subject.data(), subject.data() + subject.size(), match, regex))
        return std::nullopt;
    return std::pair<long, long>{match.position(), match.length()};
}

Codes codes(std::u32string_view text) { return Codes(text.begin(), text.end()); }

TEST(RuleTraits, SetsClassesAndCollatingNamesAnswerAsTheLibrarysTraits) {
    // Sets with ranges are where the string type shows; the rest rides along.
    const std::vector<std::u32string> pieces = {
        U"[0-9]",     U"[^0-9]",      U"[０-９]",
        U"[ぁ-ん]",   U"[^ァ-ヶー]",  U"[一-龠]",
        U"[a-zA-Z]",  U"[𠀀-𪛟]", U"[\\x{1F600}-\\x{1F64F}]",
        U"[a-c-e]",   U"[[:alpha:]]", U"[^[:space:]]",
        U"[\\d.]",    U"[[=a=]]",     U"[[.hyphen.]]",
        U"[[.a.]-c]", U"(?i)[A-F]",   U"(?i)[ａ-ｚ]",
        U"[z-a]",     U"[^。．.]",    U"\\d+",
        U"\\s",       U"x",           U"^",
        U"$",         U"+",           U"*",
        U"?",         U"(",           U")",
    };
    const std::u32string alphabet =
        U"0123456789０１２３abcxyzABCXYZａｚ あいんアヶー一龠-。．.\u3000\U00020000\U0001F600é";
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        Codes pattern;
        for (unsigned n = 1 + random() % 4; n > 0; --n)
            pattern += codes(pieces[random() % pieces.size()]);
        Codes subject;
        for (unsigned n = random() % 16; n > 0; --n)
            subject.push_back(alphabet[random() % alphabet.size()]);
        ASSERT_EQ(firstMatch<RuleRegex>(pattern, subject),
                  firstMatch<LibraryRegex>(pattern, subject))
            << "round " << round;
    }
}

}  // namespace
}  // namespace zunvelo::engine
