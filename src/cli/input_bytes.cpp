#include "cli/input_bytes.h"

#include "cli/platform_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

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
        const std::ptrdiff_t got = readSome(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) return false;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return true;
}

}  // namespace

InputBytes readWholeFile(const std::filesystem::path& path) {
    const std::string label = path.string();
    const int fd = openForReading(path);
    if (fd < 0) return failure(label, errno);
    DescriptorKind kind;
    if (!describeDescriptor(fd, kind) || kind.directory) {
        const int errorNumber = kind.directory ? EISDIR : errno;
        closeDescriptor(fd);
        return failure(label, errorNumber);
    }
    std::vector<std::byte> bytes;
    const bool ok = readToEnd(fd, bytes, kind.regularSize);
    const int errorNumber = errno;
    closeDescriptor(fd);
    if (!ok) return failure(label, errorNumber);
    return bytes;
}

InputBytes readWholeStream(std::FILE* stream, const std::string& label) {
    std::vector<std::byte> bytes;
    useBinaryMode(stream);
    if (!readToEnd(descriptorOf(stream), bytes)) return failure(label, errno);
    return bytes;
}

}  // namespace zunvelo::cli
