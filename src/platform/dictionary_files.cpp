/*
 * Names the folder that holds the dictionary and turns a path into the string hunspell opens;
 * Windows asks the system and rewrites the path, other systems use a constant and the path as it
 * is.
 */
#include "platform/dictionary_files.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <system_error>

namespace zunvelo::platform {

#ifdef _WIN32

std::filesystem::path dictionaryFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        // On failure the caller gets an empty path.
        if (length == 0) return {};
        // A name that filled the buffer may have been cut short.
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
}

std::string hunspellFileName(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error) full = path;
    const std::u8string utf8 = full.make_preferred().u8string();
    std::string name(utf8.begin(), utf8.end());
    // Tested before the share form, which it also matches: \\?\C:\d would otherwise become
    // \\?\UNC\?\C:\d.
    if (name.starts_with("\\\\?\\")) return name;
    // A share's path \\server\share becomes \\?\UNC\server\share.
    if (name.starts_with("\\\\")) return "\\\\?\\UNC\\" + name.substr(2);
    return "\\\\?\\" + name;
}

#else

std::filesystem::path dictionaryFolder() { return "/usr/share/hunspell"; }

std::string hunspellFileName(const std::filesystem::path& path) { return path.string(); }

#endif

}  // namespace zunvelo::platform
