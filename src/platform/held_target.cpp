#include "platform/held_target.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace zunvelo::platform {

#if defined(_WIN32) || !defined(O_PATH)

HeldTarget::HeldTarget(const std::filesystem::path&) {}

void HeldTarget::letGo(std::intptr_t) {}

#else

// A descriptor for the path alone reads and writes nothing, so any file the user may
// replace can be held, whatever its permissions.
HeldTarget::HeldTarget(const std::filesystem::path& target)
    : m_handle(::open(target.c_str(), O_PATH | O_CLOEXEC)) {
    if (m_handle < 0) m_handle = kNone;
}

void HeldTarget::letGo(std::intptr_t handle) {
    if (handle != kNone) ::close(static_cast<int>(handle));
}

#endif

// The one thread that lets go of deferred holds, for the life of the process.
class LettingGo {
public:
    static LettingGo& instance() {
        static LettingGo lettingGo;
        return lettingGo;
    }

    ~LettingGo() {
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

    // False when the hold is not taken: too many wait already, or no thread can start.
    bool take(std::intptr_t handle) {
        try {
            const std::lock_guard lock(m_mutex);
            // Each hold is a descriptor: a thread that falls behind must not use them up.
            if (m_pending.size() + m_lettingGo >= kMostHeld || m_ending) return false;
            if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
            m_pending.push_back(handle);
        } catch (...) {
            return false;
        }
        m_changed.notify_all();
        return true;
    }

    void awaitIdle() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_pending.empty() && m_lettingGo == 0; });
    }

private:
    static constexpr std::size_t kMostHeld = 256;

    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_ending || !m_pending.empty(); });
            if (m_pending.empty()) return;
            std::vector<std::intptr_t> handles;
            handles.swap(m_pending);
            m_lettingGo = handles.size();
            lock.unlock();
            for (const std::intptr_t handle : handles) HeldTarget::letGo(handle);
            lock.lock();
            m_lettingGo = 0;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::intptr_t> m_pending;
    std::size_t m_lettingGo = 0;  // taken from m_pending, not yet let go
    bool m_ending = false;
    std::thread m_thread;
};

HeldTarget::~HeldTarget() { letGo(m_handle); }

HeldTarget::HeldTarget(HeldTarget&& other) noexcept
    : m_handle(std::exchange(other.m_handle, kNone)) {}

HeldTarget& HeldTarget::operator=(HeldTarget&& other) noexcept {
    if (this != &other) {
        letGo(m_handle);
        m_handle = std::exchange(other.m_handle, kNone);
    }
    return *this;
}

void HeldTarget::letGoLater() {
    if (m_handle == kNone) return;
    if (!LettingGo::instance().take(m_handle)) letGo(m_handle);
    m_handle = kNone;
}

void HeldTarget::letGoOfDeferred() { LettingGo::instance().awaitIdle(); }

}  // namespace zunvelo::platform
