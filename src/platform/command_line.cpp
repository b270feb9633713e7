/*
 * Windows arguments are split afresh from the wide command line and re-encoded one by one;
 * elsewhere argv and path bytes pass through unchanged.
 */
#include "platform/command_line.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace zunvelo::platform {

#ifdef _WIN32

namespace {

std::string toUtf8(const wchar_t* text) {
    // With length -1 the count includes the closing null: "abc" gives 4, the string holds 3, and
    // the second call's null lands on the string's own terminator.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // 0 is a failed conversion, 1 an empty argument; either keeps its place in the list as an
    // empty string.
    if (size <= 1) return {};
    std::string utf8(static_cast<std::size_t>(size - 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

}  // namespace

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return {argv, argv + argc};
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) arguments.push_back(toUtf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

std::filesystem::path pathFromUtf8(std::string_view text) {
    // The char8_t element type is what makes the path constructor decode UTF-8.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

#else

std::vector<std::string> commandLineArguments(int argc, char** argv) { return {argv, argv + argc}; }

std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::string(text));
}

#endif

}  // namespace zunvelo::platform
