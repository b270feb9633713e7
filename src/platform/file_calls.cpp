#include "platform/file_calls.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#endif

#include <algorithm>

namespace zunvelo::platform {

#ifdef _WIN32

namespace {

HANDLE handleOf(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

ErrorNumber lastError() { return static_cast<ErrorNumber>(::GetLastError()); }

}  // namespace

ErrorNumber inspectTarget(const std::filesystem::path& target, ExistingTarget& existing) {
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        existing.folder = true;
        return 0;
    }
    existing.replacing = true;
    // Replacing would clear the mark the user set on purpose.
    return (attributes & FILE_ATTRIBUTE_READONLY) ? ERROR_ACCESS_DENIED : 0;
}

// Windows has no such rule, and creating a link there takes a privilege of its own.
bool mayFollowLink(const std::filesystem::path&) { return true; }

ErrorNumber NewFile::create(const std::filesystem::path& path) {
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return lastError();
    m_handle = reinterpret_cast<std::intptr_t>(handle);
    m_unnamed = false;
    return 0;
}

ErrorNumber NewFile::createUnnamed(const std::filesystem::path&) { return ERROR_NOT_SUPPORTED; }

// The new file takes the folder's access rules, as any file saved there would.
ErrorNumber NewFile::keepPermissions(const ExistingTarget&) { return 0; }

ErrorNumber NewFile::write(const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(handleOf(m_handle), data, want, &written, nullptr)) return lastError();
        data += written;
        size -= written;
    }
    return 0;
}

ErrorNumber NewFile::sync() { return ::FlushFileBuffers(handleOf(m_handle)) ? 0 : lastError(); }

ErrorNumber NewFile::linkAs(const std::filesystem::path&) { return ERROR_NOT_SUPPORTED; }

ErrorNumber NewFile::close() {
    if (m_handle == kClosed) return 0;
    const HANDLE handle = handleOf(m_handle);
    m_handle = kClosed;
    return ::CloseHandle(handle) ? 0 : lastError();
}

std::vector<ErrorNumber> syncTogether(std::span<NewFile* const> files) {
    std::vector<ErrorNumber> errors;
    errors.reserve(files.size());
    for (NewFile* file : files) errors.push_back(file->sync());
    return errors;
}

ErrorNumber replaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                        FolderSync) {
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return lastError();
}

ErrorNumber syncFolder(const std::filesystem::path&) { return 0; }

void removeFile(const std::filesystem::path& path) { ::DeleteFileW(path.c_str()); }

namespace {

// Opening with no access right reads only the file's attributes; the backup flag lets a
// folder be opened too.
bool identify(const std::filesystem::path& path, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE handle =
        ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
    ::CloseHandle(handle);
    return known;
}

}  // namespace

bool isSameFile(const std::filesystem::path& first, const std::filesystem::path& second) {
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    return identify(first, a) && identify(second, b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

#else

ErrorNumber inspectTarget(const std::filesystem::path& target, ExistingTarget& existing) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) return 0;
    if (!S_ISREG(info.st_mode)) {
        existing.folder = S_ISDIR(info.st_mode);
        existing.notRegular = !existing.folder;
        return 0;
    }
    existing.replacing = true;
    existing.permissions = info.st_mode & 07777;
    existing.owner = info.st_uid;
    existing.group = info.st_gid;
    return ::access(target.c_str(), W_OK) == 0 ? 0 : errno;
}

bool mayFollowLink(const std::filesystem::path& link) {
    struct stat linkInfo {};
    if (::lstat(link.c_str(), &linkInfo) != 0 || !S_ISLNK(linkInfo.st_mode)) return true;
    std::filesystem::path folder = link.parent_path();
    if (folder.empty()) folder = ".";
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0) return true;  // what comes next will say why
    // Anyone may plant a link in such a folder, and only its owner or ours can be trusted.
    const bool shared = (folderInfo.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folderInfo.st_uid;
}

ErrorNumber NewFile::create(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    m_handle = fd;
    m_openOrder = s_opened.fetch_add(1);
    m_unnamed = false;
    return 0;
}

#ifdef O_TMPFILE
namespace {

std::string descriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

ErrorNumber NewFile::createUnnamed(const std::filesystem::path& folder) {
    if (s_unnamedRefused) return EOPNOTSUPP;
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    // Without the superuser's right to link a descriptor, the name is given through /proc;
    // where that is missing, the file could never be named. It is there or not for the whole
    // run, so one look does.
    static const bool descriptorPathsWork = ::access(descriptorPath(fd).c_str(), F_OK) == 0;
    if (!descriptorPathsWork) {
        ::close(fd);
        return EOPNOTSUPP;
    }
    m_handle = fd;
    m_openOrder = s_opened.fetch_add(1);
    m_unnamed = true;
    return 0;
}

ErrorNumber NewFile::linkAs(const std::filesystem::path& path) {
    const int fd = static_cast<int>(m_handle);
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    if (::linkat(AT_FDCWD, descriptorPath(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) ==
        0)
        return 0;
    return errno;
}
#else
ErrorNumber NewFile::createUnnamed(const std::filesystem::path&) { return EOPNOTSUPP; }

ErrorNumber NewFile::linkAs(const std::filesystem::path&) { return EOPNOTSUPP; }
#endif

ErrorNumber NewFile::keepPermissions(const ExistingTarget& existing) {
    if (!existing.replacing) return 0;
    const int fd = static_cast<int>(m_handle);
    ErrorNumber ownerError = 0;
    struct stat info {};
    // A change of owner clears the set-user and set-group bits: the mode comes after it.
    if (::fstat(fd, &info) == 0 && (info.st_uid != existing.owner || info.st_gid != existing.group))
        ownerError = ::fchown(fd, existing.owner, existing.group) == 0 ? 0 : errno;
    (void)::fchmod(fd, existing.permissions);
    return ownerError;
}

ErrorNumber NewFile::write(const char* data, std::size_t size) {
    const int fd = static_cast<int>(m_handle);
    m_written += size;
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    // A large file's bytes set off for the disk while the rest is still being written, so
    // the sync at the end waits for little. Only a hint: the sync alone promises anything.
    constexpr std::uint64_t kWritebackStep = std::uint64_t{8} << 20;
    if (m_written - m_writebackStarted >= kWritebackStep) {
#ifdef SYNC_FILE_RANGE_WRITE
        (void)::sync_file_range(fd, static_cast<off_t>(m_writebackStarted),
                                static_cast<off_t>(m_written - m_writebackStarted),
                                SYNC_FILE_RANGE_WRITE);
#endif
        m_writebackStarted = m_written;
    }
    return 0;
}

ErrorNumber NewFile::sync() { return ::fsync(static_cast<int>(m_handle)) == 0 ? 0 : errno; }

ErrorNumber NewFile::close() {
    if (m_handle == kClosed) return 0;
    const int fd = static_cast<int>(m_handle);
    m_handle = kClosed;
    return ::close(fd) == 0 ? 0 : errno;
}

std::vector<ErrorNumber> syncTogether(std::span<NewFile* const> files) {
    std::vector<ErrorNumber> errors(files.size(), 0);
#ifdef __linux__
    // One syncfs() per file system writes every dirty file there, ours among them, and
    // reports a write error that any of them met since it was opened.
    // syncfs() reports the errors met since its own descriptor was opened: it is called on
    // the file opened first of those on each file system.
    struct Device {
        dev_t id;
        int fd;
        std::uint64_t openOrder;
        ErrorNumber error = 0;
    };
    std::vector<Device> devices;
    std::vector<std::size_t> deviceOf(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const int fd = static_cast<int>(files[i]->m_handle);
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            errors[i] = errno;
            continue;
        }
        auto device = std::find_if(devices.begin(), devices.end(),
                                   [&](const Device& d) { return d.id == info.st_dev; });
        if (device == devices.end()) {
            devices.push_back({info.st_dev, fd, files[i]->m_openOrder});
            device = devices.end() - 1;
        } else if (files[i]->m_openOrder < device->openOrder) {
            device->fd = fd;
            device->openOrder = files[i]->m_openOrder;
        }
        deviceOf[i] = static_cast<std::size_t>(device - devices.begin());
    }
    for (Device& device : devices) device.error = ::syncfs(device.fd) == 0 ? 0 : errno;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!errors[i]) errors[i] = devices[deviceOf[i]].error;
    }
#else
    for (std::size_t i = 0; i < files.size(); ++i) errors[i] = files[i]->sync();
#endif
    return errors;
}

ErrorNumber replaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                        FolderSync folderSync) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return errno;
    if (folderSync == FolderSync::Later) return 0;
    // The new name is only as durable as the folder entry that holds it.
    std::filesystem::path folder = to.parent_path();
    if (folder.empty()) folder = ".";
    return syncFolder(folder);
}

ErrorNumber syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all; the rename itself has happened.
    return synced == EINVAL || synced == EROFS ? 0 : synced;
}

void removeFile(const std::filesystem::path& path) { ::unlink(path.c_str()); }

bool isSameFile(const std::filesystem::path& first, const std::filesystem::path& second) {
    struct stat a {};
    struct stat b {};
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

#endif

}  // namespace zunvelo::platform
