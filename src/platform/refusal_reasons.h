#pragma once
// The reasons zunvelo-cli gives when it refuses a record's "path" on its own judgement
// rather than on the system's word. What the other layers refuse is a message
// (platform/message.h), worded by each front end.

#include <string_view>

namespace zunvelo::reasons {

// A file that is a pipe, a device or the like.
inline constexpr std::string_view kNotRegularFile = "is not a regular file";

// JSON Lines records that name a file ("path").
inline constexpr std::string_view kRecordPathsNotAllowed =
    "\"path\" records are read only with --paths-under DIR or --allow-paths";
inline constexpr std::string_view kRecordKernelFile =
    "is a file of the system (/proc, /sys), never read for a record";
inline constexpr std::string_view kRecordOutsideFolder = "is not below the folder";

}  // namespace zunvelo::reasons
