#pragma once
// A record is mostly its text, and the JSON parser reads a string a byte at a time. The
// record's own "text" string is therefore read here first, many bytes at a time, and the
// parser gets the line with that string emptied. Only a string read beyond doubt is
// taken: anything unusual in it leaves the whole line to the parser.

#include <optional>
#include <string>
#include <string_view>

namespace zunvelo::cli {

struct TextField {
    std::string text;  // the value of the record's first "text" field, decoded (UTF-8)
    std::string rest;  // the line with that value written as ""
};

// Nothing when the line has no "text" field of the record's own object whose value is a
// string of valid UTF-8 with no escape but the short ones and \uXXXX outside the
// surrogates, or when the line is no object. Whether the rest is valid JSON is the
// parser's to say: it is exactly when the whole line is.
std::optional<TextField> takeTextField(std::string_view line);

}  // namespace zunvelo::cli
