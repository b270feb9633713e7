#pragma once
// The file a target path names, held open while a new file is renamed over it. The rename
// then only unlinks the old content, and freeing it falls to whoever lets go of the hold.
// That can take a wait on the disk (a file system that discards freed blocks waits for the
// discard), so a batch leaves its holds to a thread of their own, and the threads that make
// and rename files go on meanwhile. Where the system has no such hold (Windows), it holds
// nothing and the rename frees the old content.

#include <cstdint>
#include <filesystem>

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
    // Leaves the hold to the letting-go thread, started on first need; the process lets
    // go of what is left before it ends.
    void letGoLater();
    // Returns once every hold that letGoLater() left has been let go.
    static void letGoOfDeferred();

private:
    friend class LettingGo;
    static constexpr std::intptr_t kNone = -1;
    static void letGo(std::intptr_t handle);

    std::intptr_t m_handle = kNone;  // a descriptor opened for its path alone
};

}  // namespace zunvelo::platform
