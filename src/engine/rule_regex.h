#pragma once
// The compiled form of every rule: Boost.Regex over code points with ICU's character
// classes, so that \d takes full-width digits and \s the ideographic space.

#include <boost/regex/icu.hpp>

namespace zunvelo {

// ICU's traits with one shortcut. Every character of a set such as [^。] is tested
// against the set's character classes, and for a set that names none ICU still looks up
// the character's category; skipping that test changes no answer (no class means no
// match) and takes a good part of the time of splitting sentences.
class RuleTraits : public boost::icu_regex_traits {
public:
    bool isctype(char_type c, char_class_type classes) const {
        return classes != 0 && boost::icu_regex_traits::isctype(c, classes);
    }
};

using RuleRegex = boost::basic_regex<UChar32, RuleTraits>;

}  // namespace zunvelo
