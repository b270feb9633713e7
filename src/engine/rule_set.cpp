/*
 * Turns the text of a rule into the compiled expression that searches use, and a pattern the
 * library rejects into a PatternError that can describe itself in one line.
 */
#include "engine/rule_set.h"

#include "engine/u16_search.h"
#include "engine/utf8.h"

#include <stdexcept>

namespace zunvelo {

RuleRegex compilePattern(const std::u16string& patternText) {
    // Read as code points the same way the subjects are searched, so that a lone
    // surrogate in a pattern is a character rather than an error.
    const char16_t* begin = patternText.data();
    const char16_t* end = begin + patternText.size();
    return RuleRegex(CodePointIterator(begin, begin, end), CodePointIterator(end, begin, end),
                     boost::regex::perl);
}

std::optional<PatternError> RuleSet::CompileRule(ElementKind kind,
                                                 const std::u16string& patternText) {
    // An empty pattern is no error and leaves the kind's rule untouched.
    if (patternText.empty()) return std::nullopt;
    try {
        // Compiled into a local first: if this throws, the kind keeps its former expression and
        // text.
        RuleRegex compiled = compilePattern(patternText);
        Rule& rule = m_rules[static_cast<std::size_t>(kind)];
        rule.regex = std::move(compiled);
        rule.text = patternText;
        return std::nullopt;
    } catch (const boost::regex_error& error) {
        // Must come before the std::runtime_error handler, its base class, which would otherwise
        // catch it and lose the position.
        return PatternError{kind, patternText, error.what(), error.position()};
    } catch (const std::runtime_error& error) {
        return PatternError{kind, patternText, error.what(), -1};
    }
}

std::string PatternError::describe() const {
    std::string text(kindInfo(kind).name);
    text += ": ";
    text += message;
    // Position 0 is a real place in the pattern; only a negative one, set when none is known, is
    // left out.
    if (position >= 0) {
        text += " at position ";
        text += std::to_string(position);
    }
    text += " in \"";
    text += toUtf8(pattern);
    text += "\"";
    return text;
}

}  // namespace zunvelo
