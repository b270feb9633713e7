#pragma once
// The few file calls a safely replaced file needs, over POSIX or Win32. Failures carry the
// system's error number (errno, or GetLastError() on Windows), 0 meaning success.

#include "platform/error_text.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace zunvelo::platform {

// What replacing an existing target has to respect.
struct ExistingTarget {
    bool replacing = false;    // a regular file is there
    unsigned permissions = 0;  // its mode bits, where the system has them
};

// Looks at the target: an error when a file there may not be written.
ErrorNumber inspectTarget(const std::filesystem::path& target, ExistingTarget& existing);

// A new file open for writing; closed (but not removed) when destroyed.
class NewFile {
public:
    NewFile() = default;
    ~NewFile() { close(); }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Creates the file only when no file has that name.
    ErrorNumber create(const std::filesystem::path& path);
    // Best effort: a file system without modes leaves the new file's default.
    void keepPermissions(const ExistingTarget& existing);
    // Writes every byte.
    ErrorNumber write(const char* data, std::size_t size);
    // Puts the bytes on disk and closes the file.
    ErrorNumber syncAndClose();
    void close();
    bool isOpen() const { return m_handle != kClosed; }

private:
    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t m_handle = kClosed;  // a descriptor, or a HANDLE on Windows
};

// Renames `from` over `to`, in one step where the system allows it, and puts the
// rename itself on disk: on POSIX by syncing the folder, on Windows by write-through.
ErrorNumber replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

void removeFile(const std::filesystem::path& path);

// True when both paths name one existing file once links are followed: the same device and
// inode, or on Windows the same volume and file index. False when either cannot be looked at.
bool isSameFile(const std::filesystem::path& first, const std::filesystem::path& second);

}  // namespace zunvelo::platform
