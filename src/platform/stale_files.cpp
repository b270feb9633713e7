#include "platform/stale_files.h"

#include <mutex>
#include <set>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zunvelo::platform {
namespace {

// Whether the file is ours to remove: on POSIX our own, a regular file, not a link.
bool isOwnRegularFile(const std::filesystem::path& path) {
#ifdef _WIN32
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error));
#else
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
#endif
}

// Only the first look at a folder scans it: a batch of many files in one folder pays once.
bool firstLookAt(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static std::set<std::filesystem::path> seen;
    std::error_code error;
    std::filesystem::path key = std::filesystem::weakly_canonical(folder, error);
    if (error) key = folder;
    const std::lock_guard lock(mutex);
    return seen.insert(std::move(key)).second;
}

}  // namespace

void removeLeftovers(const std::filesystem::path& folder, bool (*isLeftover)(std::string_view),
                     std::chrono::seconds age) {
    if (!firstLookAt(folder)) return;
    std::error_code error;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::filesystem::path& path = entry->path();
        const std::u8string name = path.filename().u8string();
        if (!isLeftover({reinterpret_cast<const char*>(name.data()), name.size()})) continue;
        std::error_code timeError;
        const auto changed = std::filesystem::last_write_time(path, timeError);
        if (timeError || now - changed < age || !isOwnRegularFile(path)) continue;
        std::filesystem::remove(path, timeError);
    }
}

}  // namespace zunvelo::platform
