#pragma once
// Leftovers of a run that was killed outright (SIGKILL, a power cut) in the short moment
// while a finished file had its temporary name: removed by a later run in that folder.

#include <chrono>
#include <filesystem>
#include <string_view>

namespace zunvelo::platform {

// Removes the regular files in `folder` whose name `isLeftover` claims, that belong to the
// user running this, and that were last changed more than `age` ago; best effort, silent.
// Each folder is looked at once per process.
void removeLeftovers(const std::filesystem::path& folder, bool (*isLeftover)(std::string_view),
                     std::chrono::seconds age);

}  // namespace zunvelo::platform
