#include "engine/output/formatted_output.h"

namespace zunvelo::engine {

namespace {

using NativeString = std::filesystem::path::string_type;
using NativeChar = NativeString::value_type;

// Both slashes end a component wherever the tool runs: paths typed or dropped by users
// of either system then get the same name. Inserting after a backslash on POSIX still
// keeps the new name inside the input's own folder.
constexpr NativeChar kSeparators[] = {NativeChar('/'), NativeChar('\\'), NativeChar(0)};

// A leading drive ('C:') belongs to no component.
std::size_t componentsStart(const NativeString& s) {
    return s.size() >= 2 && s[1] == NativeChar(':') ? 2 : 0;
}

const NativeString& insertion() {
    static const NativeString text = std::filesystem::path(u8".整形済").native();
    return text;
}

const NativeString& textExtension() {
    static const NativeString text = std::filesystem::path(u8".txt").native();
    return text;
}

}  // namespace

std::filesystem::path formattedPath(const std::filesystem::path& input, FormattedName name) {
    NativeString s = input.native();
    const std::size_t start = componentsStart(s);
    const std::size_t lastSeparator = s.find_last_of(kSeparators);
    const std::size_t componentBegin =
        lastSeparator == NativeString::npos || lastSeparator < start ? start : lastSeparator + 1;
    const std::size_t dot = s.rfind(NativeChar('.'));
    const bool hasExtension = dot != NativeString::npos && dot >= componentBegin;
    if (name == FormattedName::TextExtension) {
        if (hasExtension) s.erase(dot);
        s += insertion();
        s += textExtension();
    } else if (hasExtension) {
        s.insert(dot, insertion());
    } else {
        s += insertion();
    }
    return std::filesystem::path(std::move(s));
}

}  // namespace zunvelo::engine
