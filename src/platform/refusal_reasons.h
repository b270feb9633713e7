#pragma once
// The reasons this program gives when it refuses a file, a page or a record on its own
// judgement rather than on the system's word. One table, so the wording is kept alike
// wherever the same refusal is made.

#include <string_view>

namespace zunvelo::reasons {

// A formatted name that holds a pipe, a device or the like: replacing it would destroy
// the node, and writing into it is for "-o -" alone.
inline constexpr std::string_view kNotRegularFile = "is not a regular file";

// Said of a replaced file whose owner only the superuser could have kept.
inline constexpr std::string_view kOwnerNotKept =
    "the new file is this user's; the owner of the file it replaced could not be kept";

// A formatted name that is a folder, or ends with a separator as a folder's does.
inline constexpr std::string_view kFolder = "names a folder, not a file";

// PDFs: damage is told from a scan, and a text layer without characters from both.
inline constexpr std::string_view kPdfDamaged = "the PDF is damaged or truncated";
inline constexpr std::string_view kPdfNotOpened = "poppler could not open it";
inline constexpr std::string_view kPdfNoPages = "it has no pages";
inline constexpr std::string_view kPdfPageMissing = "cannot be read";  // "page 2 of 3 ..."
inline constexpr std::string_view kPdfUnmapped =
    "the PDF's fonts give no characters (no text mapping), only the numbers of their shapes";

// JSON Lines records that name a file ("path").
inline constexpr std::string_view kRecordPathsNotAllowed =
    "\"path\" records are read only with --paths-under DIR or --allow-paths";
inline constexpr std::string_view kRecordKernelFile =
    "is a file of the system (/proc, /sys), never read for a record";
inline constexpr std::string_view kRecordOutsideFolder = "is not below the folder";

}  // namespace zunvelo::reasons
