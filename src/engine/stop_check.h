#pragma once
// A long run's two links to its caller: a stop request, asked now and then, and a hook
// that hears how much of the input is done. Both are optional; without them the loops
// that ask cost one test of a null pointer.

#include <cstddef>
#include <functional>
#include <stop_token>

namespace zunvelo::engine {

// Thrown out of the engine's loops when the caller asked the run to stop. It is no
// std::exception on purpose: the handlers that turn a failed search or a failed write
// into a reason must let it pass up to the run, which ends with Failure::Cancelled.
struct StopRequested {};

class StopCheck {
public:
    // Both must outlive the check and every step made of it.
    StopCheck(const std::stop_token& stop, const std::function<void(double)>* progress)
        : m_stop(&stop), m_progress(progress) {}

    // The same check for one step of the run, which covers [begin, end] of the whole.
    StopCheck step(double begin, double end) const {
        StopCheck part(*this);
        part.m_begin = m_begin + (m_end - m_begin) * begin;
        part.m_end = m_begin + (m_end - m_begin) * end;
        return part;
    }

    // The same stop, telling no progress: for the threads other than the run's.
    StopCheck quiet() const {
        StopCheck part(*this);
        part.m_progress = nullptr;
        return part;
    }

    // Throws StopRequested when a stop was asked for; may be called from any thread.
    void throwIfStopped() const {
        if (m_stop->stop_requested()) throw StopRequested{};
    }

    // throwIfStopped(), then tells the hook that `share` (0 to 1) of this step is done.
    // Only the thread that runs the run calls this.
    void check(double share) const {
        throwIfStopped();
        if (m_progress != nullptr && *m_progress) {
            const double clamped = share < 0 ? 0 : share > 1 ? 1 : share;
            (*m_progress)(m_begin + (m_end - m_begin) * clamped);
        }
    }

private:
    const std::stop_token* m_stop;
    const std::function<void(double)>* m_progress;
    double m_begin = 0;
    double m_end = 1;
};

// How often the loops ask: every this many lines, records or matches, and every this many
// UTF-16 units written.
inline constexpr std::size_t kStopCheckStride = 4096;
inline constexpr std::size_t kStopCheckUnits = std::size_t{1} << 18;

}  // namespace zunvelo::engine
