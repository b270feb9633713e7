#include "engine/classify/rule_set.h"

#include "engine/utf8.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace zunvelo::engine {

RuleRegex compilePattern(const std::u16string& patternText) {
    // Read as code points the same way the subjects are searched, so that a lone
    // surrogate in a pattern is a character rather than an error.
    std::vector<UChar32> codePoints;
    codePoints.reserve(patternText.size() + 1);
    for (std::size_t i = 0; i < patternText.size();) {
        UChar32 c = 0;
        U16_NEXT(patternText.data(), i, patternText.size(), c);
        codePoints.push_back(c);
    }
    // Boost's parser reads one character past the end of a pattern cut off inside a range
    // ("[0-9"); a terminator behind the pattern keeps that read inside the buffer.
    const std::size_t length = codePoints.size();
    codePoints.push_back(0);
    const UChar32* first = codePoints.data();
    return RuleRegex(first, first + length, boost::regex::perl);
}

namespace {

// The library counts code points; the window and the messages count UTF-16 units.
std::ptrdiff_t utf16Offset(const std::u16string& text, std::ptrdiff_t codePoints) {
    if (codePoints < 0) return -1;
    std::size_t offset = 0;
    for (std::ptrdiff_t i = 0; i < codePoints && offset < text.size(); ++i) {
        U16_FWD_1(text.data(), offset, text.size());
    }
    return static_cast<std::ptrdiff_t>(offset);
}

// The library's message goes on to repeat the pattern squeezed into 8-bit characters,
// which garbles Japanese; the pattern is shown separately, so keep only the reason.
std::string withoutPatternEcho(std::string message) {
    const std::size_t echo = message.find("  The error occurred while parsing");
    if (echo != std::string::npos) message.erase(echo);
    return message;
}

}  // namespace

std::optional<PatternError> RuleSet::compileRule(ElementKind kind,
                                                 const std::u16string& patternText) {
    if (patternText.empty()) return std::nullopt;
    try {
        RuleRegex compiled = compilePattern(patternText);
        Rule& rule = m_rules[static_cast<std::size_t>(kind)];
        rule.regex = std::move(compiled);
        rule.text = patternText;
        rule.facts = patternFacts(patternText);
        return std::nullopt;
    } catch (const boost::regex_error& error) {
        return PatternError{kind, patternText, withoutPatternEcho(error.what()),
                            utf16Offset(patternText, error.position())};
    } catch (const std::runtime_error& error) {
        return PatternError{kind, patternText, error.what(), -1};
    }
}

std::vector<PatternError> RuleSet::compileRules(const PatternTexts& patterns) {
    std::vector<PatternError> errors;
    for (const ElementKind kind : kWindowRowOrder) {
        if (auto error = compileRule(kind, patterns[static_cast<std::size_t>(kind)]))
            errors.push_back(std::move(*error));
    }
    return errors;
}

RuleSet RuleSet::copyForAnotherThread() const {
    RuleSet copy;
    for (std::size_t k = 0; k < kElementKindCount; ++k) {
        const Rule& rule = m_rules[k];
        if (!rule.isSet()) continue;
        copy.m_rules[k].regex = compilePattern(rule.text);  // compiled once already
        copy.m_rules[k].text = rule.text;
        copy.m_rules[k].facts = rule.facts;
    }
    return copy;
}

PatternTexts RuleSet::texts() const {
    PatternTexts texts;
    for (std::size_t k = 0; k < kElementKindCount; ++k) texts[k] = m_rules[k].text;
    return texts;
}

namespace {

// A saved pattern may run to tens of kilobytes; a message shows the part around the error.
constexpr std::size_t kQuotedUnits = 80;

bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The pattern whole when it is short, else its 80 units around `position` (from its start
// when the position is unknown), with "..." where it goes on. No character is cut in half.
std::u16string quotedPart(const std::u16string& pattern, std::ptrdiff_t position) {
    const std::size_t size = pattern.size();
    if (size <= kQuotedUnits) return pattern;
    const std::size_t at = position < 0 ? 0 : std::min(static_cast<std::size_t>(position), size);
    std::size_t begin = std::min(at - std::min(at, kQuotedUnits / 2), size - kQuotedUnits);
    std::size_t end = begin + kQuotedUnits;
    if (begin > 0 && isLowSurrogate(pattern[begin])) ++begin;
    if (end < size && isLowSurrogate(pattern[end])) --end;
    std::u16string part = begin > 0 ? u"..." : u"";
    part.append(pattern, begin, end - begin);
    if (end < size) part += u"...";
    return part;
}

}  // namespace

platform::Message PatternError::asMessage() const {
    return {.id = position >= 0 ? platform::MessageId::PatternInvalidAt
                                : platform::MessageId::PatternInvalid,
            .other = toUtf8(quotedPart(pattern, position)),
            .kind = std::string(kindInfo(kind).name),
            .place = position >= 0 ? static_cast<std::size_t>(position) : 0,
            .detail = message};
}

}  // namespace zunvelo::engine
