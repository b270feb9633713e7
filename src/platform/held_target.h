#pragma once
// The file a target path names, held open while a new file is renamed over it. The rename
// then only unlinks the old content, and freeing it (which costs about as much as writing
// it) falls to whoever lets go of the hold. A batch renames its files on one thread while
// others make them: leaving the freeing to those keeps the renames short. Where the system
// has no such hold (Windows), it holds nothing and the rename frees the old content.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <vector>

namespace zunvelo::platform {

class HeldTarget {
public:
    HeldTarget() = default;
    // Holds what `target` names now; nothing when nothing is there or it cannot be held.
    explicit HeldTarget(const std::filesystem::path& target);
    // Lets go at once.
    ~HeldTarget();
    HeldTarget(HeldTarget&& other) noexcept;
    HeldTarget& operator=(HeldTarget&& other) noexcept;
    HeldTarget(const HeldTarget&) = delete;
    HeldTarget& operator=(const HeldTarget&) = delete;

    bool isHeld() const { return m_handle != kNone; }
    // Leaves the hold to the next letGoOfDeferred(), on whatever thread calls it.
    void letGoLater();
    // Lets go of every hold that letGoLater() left.
    static void letGoOfDeferred();

private:
    static constexpr std::intptr_t kNone = -1;
    static void letGo(std::intptr_t handle);

    static inline std::mutex s_deferredMutex;
    static inline std::vector<std::intptr_t> s_deferred;
    std::intptr_t m_handle = kNone;  // a descriptor opened for its path alone
};

}  // namespace zunvelo::platform
