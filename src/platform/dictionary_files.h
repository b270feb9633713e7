#pragma once
// Where the English hunspell dictionary is installed, and how a path to it is handed to
// hunspell, which takes narrow file names only.

#include <filesystem>
#include <string>

namespace zunvelo::platform {

// /usr/share/hunspell; on Windows the folder of the running program, where the installer
// puts the dictionary beside it.
std::filesystem::path dictionaryFolder();

// The file name hunspell opens: the path's own bytes on POSIX; on Windows the full path
// as UTF-8 behind the prefix \\?\, the one narrow form it opens by the wide name, so that
// a folder name outside the ANSI code page still works.
std::string hunspellFileName(const std::filesystem::path& path);

}  // namespace zunvelo::platform
