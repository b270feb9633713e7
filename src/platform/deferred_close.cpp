#include "platform/deferred_close.h"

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

DeferredClose::DeferredClose(const std::filesystem::path&) {}

void DeferredClose::close(std::intptr_t) {}

#else

// A descriptor for the path alone reads and writes nothing, so any file the user may
// replace can be kept open, whatever its permissions.
DeferredClose::DeferredClose(const std::filesystem::path& target)
    : m_handle(::open(target.c_str(), O_PATH | O_CLOEXEC)) {
    if (m_handle < 0) m_handle = kNone;
}

void DeferredClose::close(std::intptr_t handle) {
    if (handle != kNone) ::close(static_cast<int>(handle));
}

#endif

// The one thread that does the deferred closes, for the life of the process.
class DeferredCloser {
public:
    static DeferredCloser& instance() {
        static DeferredCloser closer;
        return closer;
    }

    ~DeferredCloser() {
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

    // False when the close is not taken: too many wait already, or no thread can start.
    bool take(std::intptr_t handle) {
        try {
            const std::lock_guard lock(m_mutex);
            // Each is a descriptor: a thread that falls behind must not use them up.
            if (m_pending.size() + m_closing >= kMostPending || m_ending) return false;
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
        m_changed.wait(lock, [this] { return m_pending.empty() && m_closing == 0; });
    }

private:
    static constexpr std::size_t kMostPending = 256;

    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_ending || !m_pending.empty(); });
            if (m_pending.empty()) return;
            std::vector<std::intptr_t> handles;
            handles.swap(m_pending);
            m_closing = handles.size();
            lock.unlock();
            for (const std::intptr_t handle : handles) DeferredClose::close(handle);
            lock.lock();
            m_closing = 0;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::intptr_t> m_pending;
    std::size_t m_closing = 0;  // taken from m_pending, not yet closed
    bool m_ending = false;
    std::thread m_thread;
};

DeferredClose::~DeferredClose() { close(m_handle); }

DeferredClose::DeferredClose(DeferredClose&& other) noexcept
    : m_handle(std::exchange(other.m_handle, kNone)) {}

DeferredClose& DeferredClose::operator=(DeferredClose&& other) noexcept {
    if (this != &other) {
        close(m_handle);
        m_handle = std::exchange(other.m_handle, kNone);
    }
    return *this;
}

void DeferredClose::closeLater() {
    if (m_handle == kNone) return;
    if (!DeferredCloser::instance().take(m_handle)) close(m_handle);
    m_handle = kNone;
}

void DeferredClose::awaitDeferredCloses() { DeferredCloser::instance().awaitIdle(); }

}  // namespace zunvelo::platform
