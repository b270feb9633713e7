#include "platform/interrupt_watch.h"

#include <csignal>
#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#endif

namespace zunvelo::platform {

#ifdef _WIN32

namespace {

std::atomic<int> s_signal{0};
std::stop_source* s_stop = nullptr;

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI onConsoleEvent(DWORD event) {
    const int number = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
    int none = 0;
    if (!s_signal.compare_exchange_strong(none, number)) std::_Exit(128 + number);
    if (s_stop != nullptr) s_stop->request_stop();
    return TRUE;
}

}  // namespace

InterruptWatch::InterruptWatch() {
    s_stop = &m_stop;
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

InterruptWatch::~InterruptWatch() {
    ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    s_stop = nullptr;
}

void InterruptWatch::watch() {}

#else

namespace {

sigset_t watchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

InterruptWatch::InterruptWatch() {
    const sigset_t set = watchedSignals();
    // Blocked here, the signals stay blocked in every thread started later, and only the
    // watch takes them.
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    if (::pipe2(m_wake, O_CLOEXEC) != 0) m_wake[0] = m_wake[1] = -1;
    try {
        m_thread = std::thread([this] { watch(); });
    } catch (const std::system_error&) {
        // Without a thread to take them, the signals end the process as they always did.
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    }
}

InterruptWatch::~InterruptWatch() {
    if (m_thread.joinable()) {
        m_closing = true;
        // Not a kill: SIGTERM is blocked in every thread, and the watch thread takes it from
        // sigwait like any other watched signal, sees m_closing and returns.
        // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread)
        ::pthread_kill(m_thread.native_handle(), SIGTERM);
        m_thread.join();
    }
    for (const int fd : m_wake)
        if (fd >= 0) ::close(fd);
    // A signal that came after the run is the process's again, and ends it as usual.
    const sigset_t set = watchedSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void InterruptWatch::watch() {
    const sigset_t set = watchedSignals();
    for (;;) {
        int number = 0;
        if (::sigwait(&set, &number) != 0) continue;
        if (m_closing) return;
        int none = 0;
        if (!m_signal.compare_exchange_strong(none, number)) std::_Exit(128 + number);
        m_stop.request_stop();
        if (m_wake[1] >= 0) (void)::write(m_wake[1], "!", 1);
    }
}

#endif

}  // namespace zunvelo::platform
