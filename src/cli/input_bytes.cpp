#include "cli/input_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zunvelo::cli {
namespace {

ReadFailure failure(const std::string& label, int errorNumber) {
    return {"cannot read '" + label + "': " + std::strerror(errorNumber)};
}

// Reads until end of file; false with errno set on a read error. `expected` sizes the
// buffer once for a regular file (one byte more, to see the end without growing).
bool readToEnd(int fd, std::vector<std::byte>& bytes, std::size_t expected = 0) {
    std::size_t filled = 0;
    bytes.resize(expected + 1);
    for (;;) {
        if (filled == bytes.size()) bytes.resize(std::max<std::size_t>(bytes.size() * 2, 65536));
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return true;
}

}  // namespace

InputBytes readWholeFile(const std::filesystem::path& path) {
    const std::string label = path.string();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failure(label, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int errorNumber = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return failure(label, errorNumber);
    }
    std::vector<std::byte> bytes;
    const std::size_t expected = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;
    const bool ok = readToEnd(fd, bytes, expected);
    const int errorNumber = errno;
    ::close(fd);
    if (!ok) return failure(label, errorNumber);
    return bytes;
}

InputBytes readWholeStream(std::FILE* stream, const std::string& label) {
    std::vector<std::byte> bytes;
    if (!readToEnd(::fileno(stream), bytes)) return failure(label, errno);
    return bytes;
}

}  // namespace zunvelo::cli
