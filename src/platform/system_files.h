#pragma once
// Files that are the kernel's interface rather than anyone's data: the process's
// environment, memory maps and settings under /proc and /sys. A program that reads paths
// handed to it by others must never read these, wherever such a file system is mounted.

#include <filesystem>

namespace zunvelo::platform {

// True for a file on the kernel's own file systems (proc, sysfs and their kin) or under
// /proc or /sys; `path` is expected with its links resolved. False on Windows.
bool isKernelInterfaceFile(const std::filesystem::path& path);

}  // namespace zunvelo::platform
