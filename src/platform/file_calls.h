#pragma once
// The few file calls a safely replaced file needs, over POSIX or Win32. Failures carry the
// system's error number (errno, or GetLastError() on Windows), 0 meaning success.

#include "platform/error_text.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace zunvelo::platform {

// What replacing an existing target has to respect.
struct ExistingTarget {
    bool replacing = false;    // a regular file is there
    bool notRegular = false;   // something else is there (a pipe, a device, a socket)
    bool folder = false;       // a folder is there
    unsigned permissions = 0;  // its mode bits, where the system has them
    unsigned owner = 0;        // its user and group, where the system has them
    unsigned group = 0;
};

// Looks at the target: an error when a file there may not be written.
ErrorNumber inspectTarget(const std::filesystem::path& target, ExistingTarget& existing);

// Whether the symbolic link `link` may be followed, by the rule of the Linux kernel's
// protected symlinks: in a sticky folder that anyone may write to, only a link owned by
// the user running this or by the folder's owner. Elsewhere, and on Windows, always.
bool mayFollowLink(const std::filesystem::path& link);

// A new file open for writing; closed (and, when unnamed, gone) when destroyed.
class NewFile {
public:
    NewFile() = default;
    ~NewFile() { close(); }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Creates the file only when no file has that name.
    ErrorNumber create(const std::filesystem::path& path);
    // Creates a file with no name in `folder`, where the system has such files (Linux):
    // a run killed while writing then leaves nothing behind. It needs linkAs() to stay.
    ErrorNumber createUnnamed(const std::filesystem::path& folder);
    bool isUnnamed() const { return m_unnamed; }
    // Best effort: a file system without modes leaves the new file's default. The owner
    // and group are kept where the process may give them away (the superuser, or a group
    // of its own); the error of that, when they could not be kept, is returned.
    ErrorNumber keepPermissions(const ExistingTarget& existing);
    // Writes every byte.
    ErrorNumber write(const char* data, std::size_t size);
    // Puts the bytes on disk.
    ErrorNumber sync();
    // Gives an unnamed file the name `path`, which must be free (alreadyExists() if not).
    ErrorNumber linkAs(const std::filesystem::path& path);
    // Closes the file, with the system's last word on its bytes.
    ErrorNumber close();
    bool isOpen() const { return m_handle != kClosed; }

    friend std::vector<ErrorNumber> syncTogether(std::span<NewFile* const> files);

    // Test seam: a writer that would create an unnamed file creates a named one instead,
    // as on a system or file system without unnamed files.
    static void setUnnamedFilesRefusedForTesting(bool refused) { s_unnamedRefused = refused; }

private:
    static constexpr std::intptr_t kClosed = -1;
    static inline bool s_unnamedRefused = false;
    static inline std::atomic<std::uint64_t> s_opened{0};
    std::intptr_t m_handle = kClosed;  // a descriptor, or a HANDLE on Windows
    std::uint64_t m_openOrder = 0;     // which file this process opened before which
    bool m_unnamed = false;
    std::uint64_t m_written = 0;           // bytes written so far
    std::uint64_t m_writebackStarted = 0;  // of which the system was asked to start writing
};

// Puts the bytes of many files on disk at a fraction of the cost of a sync() each: on Linux
// with one sync of each file system they are on. The error of each file, in order.
std::vector<ErrorNumber> syncTogether(std::span<NewFile* const> files);

// Whether the rename of replaceFile is put on disk at once, or later, together with others
// in the same folder, by syncFolder().
enum class FolderSync { Now, Later };

// Renames `from` over `to`, in one step where the system allows it, and puts the
// rename itself on disk: on POSIX by syncing the folder, on Windows by write-through.
ErrorNumber replaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                        FolderSync folderSync = FolderSync::Now);

// Puts the renames done in `folder` on disk (nothing to do on Windows, where each rename
// is written through).
ErrorNumber syncFolder(const std::filesystem::path& folder);

void removeFile(const std::filesystem::path& path);

// True when both paths name one existing file once links are followed: the same device and
// inode, or on Windows the same volume and file index. False when either cannot be looked at.
bool isSameFile(const std::filesystem::path& first, const std::filesystem::path& second);

}  // namespace zunvelo::platform
