#pragma once
// Reads a whole file into memory, with 64-bit sizes and the system's reason on failure.

#include "platform/failure.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace zunvelo::platform {

struct FileBytes {
    Outcome outcome;  // CannotRead or TooLarge, the reason naming the file
    std::vector<std::byte> bytes;
};

FileBytes readWholeFile(const std::filesystem::path& path);

// Every byte of a stream up to its end, such as standard input; `label` names it in reasons.
FileBytes readWholeStream(std::FILE* stream, const std::string& label);

// The path as UTF-8 text for messages.
std::string displayPath(const std::filesystem::path& path);

}  // namespace zunvelo::platform
