#pragma once
// The file a target path names, kept open while a new file is renamed over it. The rename
// then only unlinks the old content, and freeing it falls to whoever closes the last
// descriptor. That can take a wait on the disk (a file system that discards freed blocks
// waits for the discard), so a batch defers the closes to a thread of their own, and the
// threads that make and rename files go on meanwhile. Where the system has no such
// descriptor (Windows), nothing is kept open and the rename frees the old content.

#include <cstdint>
#include <filesystem>

namespace zunvelo::platform {

class DeferredClose {
public:
    DeferredClose() = default;
    // Opens what `target` names now; nothing when nothing is there or it cannot be opened.
    explicit DeferredClose(const std::filesystem::path& target);
    // Closes at once.
    ~DeferredClose();
    DeferredClose(DeferredClose&& other) noexcept;
    DeferredClose& operator=(DeferredClose&& other) noexcept;
    DeferredClose(const DeferredClose&) = delete;
    DeferredClose& operator=(const DeferredClose&) = delete;

    bool isOpen() const { return m_handle != kNone; }
    // Leaves the close to the deferred-close thread, started on first need; the process
    // closes what is left before it ends.
    void closeLater();
    // Returns once every close that closeLater() deferred is done.
    static void awaitDeferredCloses();

private:
    friend class DeferredCloser;
    static constexpr std::intptr_t kNone = -1;
    static void close(std::intptr_t handle);

    std::intptr_t m_handle = kNone;  // a descriptor opened for its path alone
};

}  // namespace zunvelo::platform
