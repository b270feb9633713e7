#pragma once
// The tool speaks English. A few messages exist only in the window's Japanese; the tool
// prints them with its own English first, so both kinds of reader understand them.

#include <string>
#include <string_view>

namespace zunvelo::cli {

// "English (日本語。)" for a message known only in Japanese; any other text as it is.
std::string bilingualMessage(std::string_view message);

}  // namespace zunvelo::cli
