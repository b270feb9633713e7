#pragma once
// Whole inputs as bytes, for detection and for standard input.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace zunvelo::cli {

struct ReadFailure {
    std::string reason;  // UTF-8, names the input and the system's reason
};

using InputBytes = std::variant<std::vector<std::byte>, ReadFailure>;

// Every byte of a file (a folder or a missing file is a failure, its reason naming the file).
InputBytes readWholeFile(const std::filesystem::path& path);

// Every byte of a stream up to its end, such as standard input.
InputBytes readWholeStream(std::FILE* stream, const std::string& label);

}  // namespace zunvelo::cli
