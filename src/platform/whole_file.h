#pragma once
// Reads a whole file into memory, with 64-bit sizes and the system's reason on failure.

#include "platform/failure.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace zunvelo::platform {

// Leaves the bytes of a new buffer as they come: a file's bytes are read over them at once,
// and clearing a large input first would be one more pass over all of its memory.
template <class T>
struct UnclearedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnclearedAllocator<U>;
    };
    UnclearedAllocator() = default;
    template <class U>
    explicit UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

using ReadBytes = std::vector<std::byte, UnclearedAllocator<std::byte>>;

struct FileBytes {
    Outcome outcome;  // CannotRead or TooLarge, the reason naming the file
    ReadBytes bytes;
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
// it may never end. A large regular file is read in parts on up to `threads` threads at once.
FileBytes readWholeFile(const std::filesystem::path& path, std::size_t limit = defaultInputLimit(),
                        const HeadCheck& head = {}, unsigned threads = 1);

// Below this size a file is read on one thread.
inline constexpr std::size_t kParallelReadBytes = std::size_t{8} << 20;

// Every byte of a stream up to its end, such as standard input; `label` names it in reasons.
FileBytes readWholeStream(std::FILE* stream, const std::string& label,
                          std::size_t limit = defaultInputLimit());

// The path as UTF-8 text for messages.
std::string displayPath(const std::filesystem::path& path);

}  // namespace zunvelo::platform
