#include "platform/held_target.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <utility>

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
    try {
        const std::lock_guard lock(s_deferredMutex);
        s_deferred.push_back(m_handle);
    } catch (...) {  // no room to note it: let go here after all
        letGo(m_handle);
    }
    m_handle = kNone;
}

void HeldTarget::letGoOfDeferred() {
    std::vector<std::intptr_t> deferred;
    {
        const std::lock_guard lock(s_deferredMutex);
        deferred.swap(s_deferred);
    }
    for (const std::intptr_t handle : deferred) letGo(handle);
}

}  // namespace zunvelo::platform
