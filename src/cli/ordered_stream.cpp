#include "cli/ordered_stream.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace zunvelo::cli {
namespace {

// Does one item, turning a throw into that item's failure.
void doItem(const OrderedStream& stream, std::function<void(std::size_t)>& work,
            std::size_t index) {
    try {
        if (!work) work = stream.makeWorker();
        work(index);
    } catch (...) {
        // What the worker keeps may be half changed; the next item starts afresh.
        work = nullptr;
        stream.fail(index, std::current_exception());
    }
}

void runOnCallingThread(const OrderedStream& stream) {
    std::function<void(std::size_t)> work;
    for (std::size_t index = 0; stream.take(index); ++index) {
        doItem(stream, work, index);
        stream.deliver(index);
    }
}

}  // namespace

void runOrderedStream(const OrderedStream& stream) {
    const std::size_t window = std::max<std::size_t>(1, stream.window);
    std::vector<char> done(window, 0);          // by index % window
    std::vector<std::size_t> sizes(window, 0);  // by index % window
    std::size_t taken = 0;                      // items taken so far
    std::size_t delivered = 0;                  // items delivered so far
    std::size_t bytesInFlight = 0;
    bool ended = false;             // the input is at its end
    bool stopping = false;          // the calling thread is leaving
    std::exception_ptr unrecorded;  // from `take` or `fail`
    std::mutex mutex;
    std::mutex takeMutex;  // one taker at a time, so that items are taken in index order
    std::condition_variable changed;

    const auto hasRoom = [&] {
        return taken - delivered < window &&
               (taken == delivered || bytesInFlight < stream.byteWindow);
    };

    // Nothing may leave a worker thread: an exception there would end the whole process.
    const auto doItems = [&] {
        std::function<void(std::size_t)> work;
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock takeLock(takeMutex);
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock,
                                 [&] { return stopping || ended || unrecorded || hasRoom(); });
                    if (stopping || ended || unrecorded) return;
                    index = taken;
                }
                std::optional<std::size_t> size;
                try {
                    size = stream.take(index);
                } catch (...) {
                    const std::lock_guard lock(mutex);
                    if (!unrecorded) unrecorded = std::current_exception();
                    changed.notify_all();
                    return;
                }
                const std::lock_guard lock(mutex);
                if (!size) {
                    ended = true;
                    changed.notify_all();
                    return;
                }
                sizes[index % window] = *size;
                bytesInFlight += *size;
                ++taken;
            }
            std::exception_ptr lost;
            try {
                doItem(stream, work, index);
            } catch (...) {
                lost = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex);
                if (lost) {
                    if (!unrecorded) unrecorded = lost;
                } else {
                    done[index % window] = 1;
                }
            }
            changed.notify_all();
            if (lost) return;
        }
    };

    std::vector<std::jthread> workers;  // declared after what they use: joined before it goes
    const unsigned wanted = std::max(1u, stream.threads);
    workers.reserve(wanted);
    try {
        while (workers.size() < wanted) workers.emplace_back(doItems);
    } catch (const std::exception&) {
        // The system refused another thread: those already running share the items.
        if (workers.empty()) return runOnCallingThread(stream);
    }

    const auto stop = [&] {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
    };
    try {
        for (std::size_t next = 0;; ++next) {
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] {
                    return unrecorded || (next < taken && done[next % window]) ||
                           (ended && next == taken);
                });
                if (unrecorded) std::rethrow_exception(unrecorded);
                if (next == taken) break;  // the input ended and all is delivered
            }
            // Deliver outside the lock, so workers never wait on output.
            stream.deliver(next);
            {
                const std::lock_guard lock(mutex);
                done[next % window] = 0;
                bytesInFlight -= sizes[next % window];
                ++delivered;
            }
            changed.notify_all();
        }
    } catch (...) {
        stop();
        throw;  // leaving joins the workers
    }
}

}  // namespace zunvelo::cli
