#include "engine/reflow/latin_join.h"

#include "engine/output/display_width.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>

namespace zunvelo::engine {

namespace {

// Longer runs of letters are no words worth remembering (identifiers, garbage).
constexpr std::size_t kLongestWord = 48;

bool isOneOf(char32_t c, std::u16string_view set) {
    return c <= 0xFFFF && set.find(static_cast<char16_t>(c)) != std::u16string_view::npos;
}

bool isHyphen(char32_t c) { return c == u'-' || c == 0x2010 || c == 0x00AD; }

bool isLetter(char32_t c) { return isWordLetter(c); }

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\f' || c == u'\v'; }

// Characters after which the next line's word needs no space: an opening bracket or quote,
// a dash or a slash.
bool opensOrLinks(char32_t c) { return isOneOf(c, u"([{/\\\u2013\u2014\u201C\u2018-\u2010\u00AD"); }

// Characters that belong to the word before them even at a line's start.
bool closesOrPunctuates(char32_t c) { return isOneOf(c, u")]}.,;:!?%\u201D\u2019"); }

// The letters that end `text` (before its last character, the hyphen) or start it.
std::u16string_view trailingLetters(std::u16string_view text) {
    std::size_t begin = text.size();
    while (begin > 0 && isLetter(text[begin - 1])) --begin;
    return text.substr(begin);
}

std::u16string_view leadingLetters(std::u16string_view text) {
    std::size_t end = 0;
    while (end < text.size() && isLetter(text[end])) ++end;
    return text.substr(0, end);
}

}  // namespace

void LatinJoin::noteSeam(std::u16string_view before, std::u16string_view after) {
    while (!before.empty() && isBlank(before.back())) before.remove_suffix(1);
    while (!after.empty() && isBlank(after.front())) after.remove_prefix(1);
    if (before.size() < 2 || !isHyphen(before.back()) || after.empty() || !isLetter(after.front()))
        return;
    const std::u16string_view left = trailingLetters(before.substr(0, before.size() - 1));
    const std::u16string_view right = leadingLetters(after);
    if (left.empty()) return;
    std::u16string word(left);
    word += right;
    ask(word);
    word.insert(left.size(), 1, u'-');
    ask(word);
}

void LatinJoin::ask(std::u16string_view word) {
    const std::uint64_t key = keyOf(word);
    m_words.try_emplace(key, 0);
    // Words of other lengths are never counted (see learnLine).
    if (word.size() < 64) m_lengths |= std::uint64_t{1} << word.size();
    if (m_keyBits.empty()) m_keyBits.resize(std::size_t{1} << 16);
    m_keyBits[key >> 48] = true;
}

void LatinJoin::learnLine(std::u16string_view line) {
    if (m_words.empty()) return;
    // Words made of letters, possibly joined by single hyphens; a hyphen at the end of
    // the line belongs to no word.
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (!isLetter(line[pos])) {
            ++pos;
            continue;
        }
        const std::size_t begin = pos;
        std::size_t end = pos;
        while (end < line.size()) {
            if (isLetter(line[end])) {
                ++end;
            } else if (isHyphen(line[end]) && end + 1 < line.size() && isLetter(line[end + 1])) {
                end += 2;
            } else {
                break;
            }
        }
        pos = end;
        // The two pieces of a split word hold two letters each at least.
        if (end - begin > kLongestWord || end - begin < 4) continue;
        if ((m_lengths >> (end - begin) & 1) == 0) continue;
        const std::uint64_t key = keyOf(line.substr(begin, end - begin));
        if (!m_keyBits[key >> 48]) continue;
        const auto found = m_words.find(key);
        if (found != m_words.end()) ++found->second;
    }
}

void LatinJoin::addCounts(const LatinJoin& other) {
    for (const auto& [key, count] : other.m_words) m_words[key] += count;
}

std::uint64_t LatinJoin::keyOf(std::u16string_view word) {
    // Lower case, every hyphen as '-': counting hashes instead of strings keeps the words
    // of a long text from costing an allocation each.
    std::uint64_t hash = 14695981039346656037ULL;
    for (char16_t c : word) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        else if (isHyphen(c))
            c = u'-';
        else if (c >= 0x80)
            c = static_cast<char16_t>(u_tolower(c));
        hash = (hash ^ c) * 1099511628211ULL;
    }
    return hash;
}

std::uint32_t LatinJoin::count(std::u16string_view word) const {
    const auto found = m_words.find(keyOf(word));
    return found == m_words.end() ? 0 : found->second;
}

bool LatinJoin::keepsHyphen(std::u16string_view left, std::u16string_view right) const {
    if (left.empty() || right.empty()) return true;
    std::u16string word(left);
    word += right;
    const std::uint32_t joined = count(word);
    std::u16string compound(left);
    compound += u'-';
    compound += right;
    const std::uint32_t hyphenated = count(compound);
    if (joined != hyphenated) return hyphenated > joined;
    // "Anglo-Saxon", "non-English": a capital after the hyphen starts a word of its own.
    if (u_isupper(right.front())) return true;
    if (m_dictionary != nullptr && m_dictionary->isWord(word)) return false;
    return true;
}

void LatinJoin::append(std::u16string& text, std::u16string_view line) const {
    // Spaces at the seam would double the one put in, or stand between Japanese characters.
    std::size_t lineBegin = 0;
    while (lineBegin < line.size() && isBlank(line[lineBegin])) ++lineBegin;
    line.remove_prefix(lineBegin);
    if (line.empty()) return;
    while (!text.empty() && isBlank(text.back())) text.pop_back();
    if (text.empty()) {
        text += line;
        return;
    }
    const char32_t before = codePointBefore(text, text.size());
    const char32_t after = codePointAt(line, 0);
    if (isHyphen(before) && isLetter(after) && text.size() >= 2 &&
        isLetter(text[text.size() - 2])) {
        // A soft hyphen only ever marks where a word was split.
        if (before == 0x00AD ||
            !keepsHyphen(trailingLetters(std::u16string_view(text).substr(0, text.size() - 1)),
                         leadingLetters(line)))
            text.pop_back();
        text += line;
        return;
    }
    const bool space =
        !isJapaneseCharacter(before) && !isJapaneseCharacter(after) && !opensOrLinks(before) &&
        !closesOrPunctuates(after) &&
        (isWordCharacter(before) || isWordCharacter(after) || closesOrPunctuates(before));
    if (space) text.push_back(u' ');
    text += line;
}

namespace {

// Whether the spaces from `begin` to `end` stand between two Japanese characters. The
// units are looked at first: Latin text never gets as far as the code points.
bool betweenJapanese(std::u16string_view line, std::size_t begin, std::size_t end) {
    return begin > 0 && end < line.size() && line[begin - 1] >= 0x2E80 && line[end] >= 0x2E80 &&
           isJapaneseCharacter(codePointBefore(line, begin)) &&
           isJapaneseCharacter(codePointAt(line, end));
}

}  // namespace

bool LatinJoin::hasJapaneseSpaces(std::u16string_view line) {
    // One tight loop: only a space after a character of the Japanese blocks is looked at.
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] != u' ' || line[i - 1] < 0x2E80) continue;
        std::size_t end = i + 1;
        while (end < line.size() && line[end] == u' ') ++end;
        if (betweenJapanese(line, i, end)) return true;
        i = end - 1;
    }
    return false;
}

void LatinJoin::removeJapaneseSpaces(std::u16string& line) {
    std::size_t out = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] != u' ') {
            line[out++] = line[i++];
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && line[end] == u' ') ++end;
        // What is already written ends where the spaces begin.
        const std::u16string_view written(line.data(), out);
        const bool between = out > 0 && end < line.size() && written.back() >= 0x2E80 &&
                             line[end] >= 0x2E80 &&
                             isJapaneseCharacter(codePointBefore(written, out)) &&
                             isJapaneseCharacter(codePointAt(line, end));
        if (!between) {
            while (i < end) line[out++] = line[i++];
        }
        i = end;
    }
    line.resize(out);
}

}  // namespace zunvelo::engine
