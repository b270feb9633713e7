#pragma once
// Reads a whole file into memory, with 64-bit sizes and the system's reason on failure.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace zunvelo::decode {

struct FileBytes {
    enum class Status { Read, CannotRead, TooLarge };
    Status status = Status::Read;
    std::string reason;  // UTF-8: the file and what went wrong
    std::vector<std::byte> bytes;
};

FileBytes readWholeFile(const std::filesystem::path& path);

// The path as UTF-8 text for messages.
std::string displayPath(const std::filesystem::path& path);

}  // namespace zunvelo::decode
