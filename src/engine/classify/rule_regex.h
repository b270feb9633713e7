#pragma once
// The compiled form of every rule: Boost.Regex over code points with ICU's character
// classes, so that \d takes full-width digits and \s the ideographic space.

#include <boost/regex/icu.hpp>

#include <string>

namespace zunvelo::engine {

// ICU's traits with two shortcuts that change no answer.
class RuleTraits : public boost::icu_regex_traits {
public:
    // A set with a range such as [0-9] compares each character as a one-character string
    // of this type. ICU's traits use a vector, which allocates for every character tested;
    // a string keeps one character inline. The sort keys are the same code units either way.
    using string_type = std::basic_string<char_type>;

    string_type transform(const char_type* first, const char_type* last) const {
        return asString(boost::icu_regex_traits::transform(first, last));
    }
    string_type transform_primary(const char_type* first, const char_type* last) const {
        return asString(boost::icu_regex_traits::transform_primary(first, last));
    }
    string_type lookup_collatename(const char_type* first, const char_type* last) const {
        return asString(boost::icu_regex_traits::lookup_collatename(first, last));
    }

    // Every character of a set such as [^。] is tested against the set's character classes,
    // and for a set that names none ICU still looks up the character's category; skipping
    // that test (no class means no match) takes a good part of the time of splitting
    // sentences.
    bool isctype(char_type c, char_class_type classes) const {
        return classes != 0 && boost::icu_regex_traits::isctype(c, classes);
    }

private:
    static string_type asString(const boost::icu_regex_traits::string_type& units) {
        return string_type(units.begin(), units.end());
    }
};

using RuleRegex = boost::basic_regex<UChar32, RuleTraits>;

}  // namespace zunvelo::engine
