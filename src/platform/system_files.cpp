/*
 * Tells the kernel's files from ordinary ones, first by where the path lies and then, on Linux, by
 * the type of the file system holding it, which also finds such a file system mounted elsewhere.
 */
#include "platform/system_files.h"

#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include <array>

namespace zunvelo::platform {

#ifndef _WIN32
namespace {

// Compares whole components, so "/proc/self" is below "/proc" but "/process" is not; the folder
// itself counts as below.
bool isBelow(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto part = path.begin();
    for (const std::filesystem::path& name : folder) {
        if (part == path.end() || *part != name) return false;
        ++part;
    }
    return true;
}

}  // namespace
#endif

bool isKernelInterfaceFile(const std::filesystem::path& path) {
#ifdef _WIN32
    (void)path;
    return false;
#else
    if (isBelow(path, "/proc") || isBelow(path, "/sys")) return true;
#ifdef __linux__
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0) return false;  // the reading names the reason
    static constexpr std::array<long, 7> kKernelFileSystems{
        PROC_SUPER_MAGIC, SYSFS_MAGIC,         DEBUGFS_MAGIC,     TRACEFS_MAGIC,
        SECURITYFS_MAGIC, CGROUP2_SUPER_MAGIC, CGROUP_SUPER_MAGIC};
    for (const long magic : kKernelFileSystems)
        if (static_cast<long>(info.f_type) == magic) return true;
#endif
    return false;
#endif
}

}  // namespace zunvelo::platform
