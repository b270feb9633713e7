/*
 * Loads a whole input into memory and returns either its bytes or a reason for failure. A file is
 * read by one platform call; a stream, whose length is unknown, is read piece by piece into a
 * growing buffer, and running out of room there becomes a failure too.
 */
#include "cli/input_bytes.h"

#include "platform/console.h"
#include "platform/whole_file.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace zunvelo::cli {
namespace {

// A stream has no size to be refused by beforehand, as a file has: it fails on the way.
ReadFailure tooLarge(const std::string& label, std::size_t filled, std::vector<std::byte>& bytes) {
    std::vector<std::byte>().swap(bytes);  // the words below need memory too
    return ReadFailure{"cannot read '" + label + "': too large to be read into memory (more than " +
                       std::to_string(filled) + " bytes)"};
}

}  // namespace

InputBytes readWholeFile(const std::filesystem::path& path) {
    platform::FileBytes file = platform::readWholeFile(path);
    if (!file.outcome.ok()) return ReadFailure{std::move(file.outcome.reason)};
    return std::move(file.bytes);
}

InputBytes readWholeStream(std::FILE* stream, const std::string& label) {
    platform::useBinaryMode(stream);
    const int fd = platform::descriptorOf(stream);
    std::vector<std::byte> bytes;
    std::size_t filled = 0;
    try {
        for (;;) {
            // Growing only when full (65536, then 131072 bytes) keeps the requested size above
            // zero, so a result of 0 can mean the end.
            if (filled == bytes.size()) bytes.resize(std::max<std::size_t>(bytes.size() * 2, 65536));
            const std::ptrdiff_t got = platform::readSome(fd, bytes.data() + filled, bytes.size() - filled);
            if (got < 0) {
                const std::string reason = platform::lastIoErrorText();
                return ReadFailure{"cannot read '" + label + "': " + reason};
            }
            if (got == 0) break;
            filled += static_cast<std::size_t>(got);
        }
    } catch (const std::bad_alloc&) {
        return tooLarge(label, filled, bytes);
    } catch (const std::length_error&) {
        // Doubling beyond the vector's max_size throws this rather than bad_alloc.
        return tooLarge(label, filled, bytes);
    }
    // Drops the zeroed tail that no read has filled.
    bytes.resize(filled);
    return bytes;
}

}  // namespace zunvelo::cli
