#pragma once
// Reads a whole file into memory, with 64-bit sizes and the system's reason on failure.

#include "platform/failure.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace zunvelo::platform {

struct FileBytes {
    Outcome outcome;  // CannotRead or TooLarge, the reason naming the file
    std::vector<std::byte> bytes;
    bool leftOnDisk = false;  // the head said the file is read another way: no bytes
};

// A look at a regular file's first `bytes` bytes (all of a shorter file) before the rest is
// read: when `leaves` says so, the file is left for a reader that takes it from the disk
// itself (a PDF). One opening serves both the look and the reading.
struct HeadCheck {
    std::size_t bytes = 0;
    bool (*leaves)(std::span<const std::byte> head) = nullptr;
};

// What a run holds at its peak for each byte of its input, at most: the bytes, the text as
// UTF-16, the records and their lines, and what the writing needs. bench/memory-peak.sh
// measures it: a JSON Lines record costs the most (about 10), then short lines of Latin
// words (7) and text of NUL characters (6.5).
inline constexpr std::size_t kRunBytesPerInputByte = 10;

// The most bytes one input may have, and all inputs being formatted at once together,
// unless the user sets another limit: chosen so that a run at the limit takes no more than
// half of the machine's memory.
std::size_t defaultInputLimit();

// A regular file, or a pipe named on purpose, up to `limit` bytes: a larger one is TooLarge,
// read no further than the limit. A device or other special file is refused unread, as
// it may never end.
FileBytes readWholeFile(const std::filesystem::path& path, std::size_t limit = defaultInputLimit(),
                        const HeadCheck& head = {});

// Every byte of a stream up to its end, such as standard input; `label` names it in reasons.
FileBytes readWholeStream(std::FILE* stream, const std::string& label,
                          std::size_t limit = defaultInputLimit());

// The path as UTF-8 text for messages.
std::string displayPath(const std::filesystem::path& path);

}  // namespace zunvelo::platform
