/*
 * Gives tests a scratch folder that removes itself, byte-exact reading and writing of files, two
 * probes of the running system and a printed form for messages. TemporaryFolder makes its folder
 * on construction, fills it through writeFile and clears it on destruction. The probes answer
 * false or nothing where the system cannot tell.
 */
#include "support/test_support.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <fstream>
#include <iterator>
#include <random>

namespace zunvelo::test {

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
    std::random_device seed;
    for (;;) {
        m_path = std::filesystem::temp_directory_path() /
                 (std::string(prefix) + "-" + std::to_string(seed()) + std::to_string(seed()));
        // False means that the name is already taken, so another is drawn; other failures throw,
        // which ends the loop.
        if (std::filesystem::create_directory(m_path)) return;
    }
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // A test may have taken away the rights to the folder or one inside; give them back.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    // The iterator enters a folder only when incremented, so the rights given back in the body
    // come in time for the descent.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(m_path, ignored);
}

// The name is taken as UTF-8 on every platform. Folders within it must already exist.
std::filesystem::path TemporaryFolder::write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path path =
        m_path / std::filesystem::path(std::u8string(name.begin(), name.end()));
    writeFile(path, bytes);
    return path;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reads from the start, wherever the stream stands, and leaves it at its end. As an int, c keeps
// the byte 0xFF distinct from EOF.
std::string readStream(std::FILE* stream) {
    std::rewind(stream);
    std::string text;
    for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
    return text;
}

// Replaces existing content. The temporary stream closes with the statement, so the file can be
// read on return.
void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool runsUnderWine() {
#ifdef _WIN32
    // Wine's ntdll has functions of its own, which Windows' does not.
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

std::optional<long> openHandleCount() {
#ifdef _WIN32
    // A running process always has handles open; Wine answers 0, telling nothing.
    DWORD count = 0;
    if (!::GetProcessHandleCount(::GetCurrentProcess(), &count) || count == 0) return std::nullopt;
    return static_cast<long>(count);
#else
    const std::filesystem::path descriptors = "/proc/self/fd";
    std::error_code error;
    std::filesystem::directory_iterator entries(descriptors, error);
    if (error) return std::nullopt;
    // Includes the descriptor that the listing itself holds open, which cancels out when two
    // counts are compared.
    return static_cast<long>(std::distance(entries, std::filesystem::directory_iterator()));
#endif
}

}  // namespace zunvelo::test

namespace zunvelo::platform {

// Lets gtest show a message's fields when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Message& message) {
    return out << "message " << static_cast<int>(message.id)
               << fillMessageForm(
                      " file '{file}' other '{other}' kind '{kind}' code page {codePage} "
                      "'{codePageName}' page {page} of {pageCount} place {place} size "
                      "{size} limit {limit} owner {owner} group {group} detail '{detail}'",
                      message);
}

}  // namespace zunvelo::platform
