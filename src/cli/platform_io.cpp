/*
 * Wraps the terminal, file and descriptor calls that differ between Windows and POSIX, so that
 * callers see one set of functions. A descriptor from openForReading() is the caller's to pass to
 * closeDescriptor(), whereas one from descriptorOf() still belongs to its stream. Failures come
 * back as the system's own values, with the reason in errno.
 */
#include "cli/platform_io.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace zunvelo::cli {

#ifdef _WIN32

bool isTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }

// Text mode would turn each "\n" written into "\r\n" and alter bytes already encoded.
void useBinaryMode(std::FILE* stream) { ::_setmode(::_fileno(stream), _O_BINARY); }

std::FILE* openForWriting(const std::filesystem::path& path) { return ::_wfopen(path.c_str(), L"wb"); }

int openForReading(const std::filesystem::path& path)
{
    const int fd = ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    // The runtime refuses to open a folder with "permission denied"; say what it is.
    std::error_code ignored;
    if (fd < 0 && std::filesystem::is_directory(path, ignored)) errno = EISDIR;
    return fd;
}

bool describeDescriptor(int fd, DescriptorKind& kind)
{
    struct _stat64 info {};
    if (::_fstat64(fd, &info) != 0) return false;
    kind.directory = (info.st_mode & _S_IFMT) == _S_IFDIR;
    // Zero stands for an empty regular file and also for a pipe or device, so it does not prove
    // that there is nothing to read.
    kind.regularSize = (info.st_mode & _S_IFMT) == _S_IFREG ? static_cast<std::size_t>(info.st_size) : 0;
    return true;
}

std::ptrdiff_t readSome(int fd, void* buffer, std::size_t size)
{
    // _read counts in int.
    return ::_read(fd, buffer, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

void closeDescriptor(int fd) { ::_close(fd); }

int descriptorOf(std::FILE* stream) { return ::_fileno(stream); }

#else

bool isTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

// POSIX streams make no difference between text and binary, so there is nothing to switch.
void useBinaryMode(std::FILE*) {}

std::FILE* openForWriting(const std::filesystem::path& path) { return std::fopen(path.c_str(), "wb"); }

// Opening a folder read-only succeeds here, unlike on Windows; describeDescriptor() is what tells
// it apart.
int openForReading(const std::filesystem::path& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

bool describeDescriptor(int fd, DescriptorKind& kind)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    kind.directory = S_ISDIR(info.st_mode);
    kind.regularSize = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;
    return true;
}

std::ptrdiff_t readSome(int fd, void* buffer, std::size_t size)
{
    // A signal can interrupt a read before any byte arrives; that is not a failure, so the call is
    // repeated. Zero means the end of input, and a negative result leaves errno for the caller.
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

void closeDescriptor(int fd) { ::close(fd); }

int descriptorOf(std::FILE* stream) { return ::fileno(stream); }

#endif

}  // namespace zunvelo::cli
