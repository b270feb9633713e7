#pragma once
// Which files a JSON Lines record may have read by its "path". Records often come from
// data nobody at hand wrote, so by default none: the user allows the files below one
// folder, or any file. Pipes, devices and the kernel's files are never read for a record,
// whatever is allowed: a pipe without a writer would stop the whole stream, and /proc
// holds the process's own secrets.

#include <filesystem>
#include <string>

namespace zunvelo::cli {

struct RecordPaths {
    enum class Allowed { None, Below, Any };
    Allowed allowed = Allowed::None;
    std::filesystem::path folder;  // with Below: the folder, its links resolved
};

struct RecordFile {
    std::filesystem::path file;  // the file to read, its links resolved
    std::string refusal;         // why it may not be read; empty when it may
};

// Decides on the file a record names (as written, relative to the current folder).
RecordFile checkRecordPath(const std::filesystem::path& named, const RecordPaths& paths);

}  // namespace zunvelo::cli
