/*
 * Reads a file until read() returns 0, and gives back its bytes or a status with a reason that
 * names the file. The size from fstat sets only the first allocation; bytes beyond it pass through
 * a 64 KB side buffer. System errors and a failed allocation of the file's bytes come back as a
 * status, not an exception.
 */
#include "decode/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace zunvelo::decode {
namespace {

// Reads in steps that every system's read() accepts whole.
constexpr std::size_t kReadStep = std::size_t{1} << 30;
constexpr std::size_t kUnknownSizeStep = std::size_t{1} << 16;

// Closes the descriptor on every way out of readWholeFile; not copyable, since two owners would
// close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

FileBytes failure(FileBytes::Status status, const std::filesystem::path& path, const std::string& why)
{
    FileBytes result;
    result.status = status;
    result.reason = displayPath(path) + ": " + why;
    return result;
}

FileBytes systemFailure(const std::filesystem::path& path, int error)
{
    return failure(FileBytes::Status::CannotRead, path, std::strerror(error));
}

FileBytes tooLarge(const std::filesystem::path& path, std::size_t size)
{
    return failure(FileBytes::Status::TooLarge, path,
                   "the file (" + std::to_string(size) + " bytes) is too large to be read into memory");
}

}  // namespace

std::string displayPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

FileBytes readWholeFile(const std::filesystem::path& path)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return systemFailure(path, errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return systemFailure(path, errno);
    // open() for reading succeeds on a directory, so it is refused here.
    if (S_ISDIR(info.st_mode)) return systemFailure(path, EISDIR);

    // The size is only a hint: the file may change while it is read, and pipes have none.
    const std::size_t expected = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;
    FileBytes result;
    std::size_t filled = 0;
    try {
        result.bytes.resize(expected);
        std::vector<std::byte> beyond(kUnknownSizeStep);
        // `filled` never exceeds bytes.size(). For a 100-byte file read in one go, the second read
        // goes to the side buffer, returns 0 and ends the loop.
        for (;;) {
            // Past the expected size, read into a side buffer first, so that a file that
            // does end there costs no larger allocation.
            const bool full = filled == result.bytes.size();
            std::byte* const target = full ? beyond.data() : result.bytes.data() + filled;
            const std::size_t want = full ? beyond.size() : std::min(result.bytes.size() - filled, kReadStep);
            const ssize_t got = ::read(fd.get(), target, want);
            if (got < 0) {
                if (errno == EINTR) continue;
                return systemFailure(path, errno);
            }
            if (got == 0) break;
            // Grows the vector by just what was read, so it is full again and the next read also
            // takes the side buffer.
            if (full) result.bytes.insert(result.bytes.end(), beyond.begin(), beyond.begin() + got);
            filled += static_cast<std::size_t>(got);
        }
    } catch (const std::bad_alloc&) {
        // If the first resize() failed, `filled` is still 0 and the expected size is reported.
        return tooLarge(path, std::max(expected, filled));
    } catch (const std::length_error&) {
        return tooLarge(path, std::max(expected, filled));
    }
    // A file that shrank meanwhile leaves zero bytes that no read filled; they are cut off.
    result.bytes.resize(filled);
    return result;
}

}  // namespace zunvelo::decode
