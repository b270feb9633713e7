#pragma once
// The command line as UTF-8, and paths made from UTF-8 text.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zunvelo::platform {

// The program's arguments, its own name first. On Windows they come from the wide command
// line: argv is in the ANSI code page, which holds no file name outside it (on a Japanese
// system Korean names, on most others every Japanese one). Elsewhere argv as given.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// The path that UTF-8 text names. A narrow std::string is taken as the ANSI code page on
// Windows; on POSIX the bytes are the name.
std::filesystem::path pathFromUtf8(std::string_view text);

}  // namespace zunvelo::platform
