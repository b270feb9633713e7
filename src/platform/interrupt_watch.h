#pragma once
// Ctrl+C and a polite kill (SIGINT, SIGTERM; Ctrl+C, Ctrl+Break and closing the console on
// Windows) ask a batch to stop instead of ending the process on the spot: the file in hand
// is finished or dropped, nothing half-named is left, and the report of what was done is
// still printed. A second signal ends the process at once, for a run that will not stop.

#include <atomic>
#include <stop_token>
#include <thread>

namespace zunvelo::platform {

class InterruptWatch {
public:
    // Takes the signals over for the whole process: to be made before any thread starts,
    // so that every thread leaves them to the watch.
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // Stopped once a signal came.
    std::stop_token token() const { return m_stop.get_token(); }
    // The signal's number (SIGINT 2, SIGTERM 15), 0 while none came.
    int signal() const { return m_signal.load(); }
    // What the process exits with after the signal: 128 and its number, as a shell shows
    // a process that the signal ended (130, 143).
    int exitStatus() const { return 128 + signal(); }
    // A descriptor that becomes readable once a signal came, for a wait on input to end
    // too; -1 where the system has none (Windows).
    int wakeDescriptor() const { return m_wake[0]; }

private:
    void watch();

    std::stop_source m_stop;
    std::atomic<int> m_signal{0};
    std::atomic<bool> m_closing{false};
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};

}  // namespace zunvelo::platform
