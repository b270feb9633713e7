#include "cli/ordered_batch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace zunvelo::cli {

void runOrderedBatch(const OrderedBatch& batch) {
    std::vector<char> done(batch.count, 0);
    std::atomic<std::size_t> nextToStart{0};
    std::size_t finished = 0;
    std::exception_ptr unrecorded;  // thrown by `fail` itself: no item can carry it
    std::mutex mutex;
    std::condition_variable changed;

    // Nothing may leave a worker thread: an exception there would end the whole process.
    const auto doItems = [&](std::stop_token stop) {
        std::function<void(std::size_t)> work;
        for (std::size_t index;
             !stop.stop_requested() && (index = nextToStart.fetch_add(1)) < batch.count;) {
            std::exception_ptr lost;
            try {
                try {
                    if (!work) work = batch.makeWorker();
                    work(index);
                } catch (...) {
                    // What the worker keeps may be half changed; the next item starts afresh.
                    work = nullptr;
                    batch.fail(index, std::current_exception());
                }
            } catch (...) {
                lost = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex);
                if (lost) {
                    if (!unrecorded) unrecorded = lost;
                } else {
                    done[index] = 1;
                    ++finished;
                }
            }
            changed.notify_one();
            if (lost) return;
        }
    };

    const std::size_t wanted = std::clamp<std::size_t>(batch.count, 1, std::max(1u, batch.threads));
    std::vector<std::jthread> workers;  // declared after what they use: joined before it goes
    workers.reserve(wanted);
    try {
        while (workers.size() < wanted) workers.emplace_back(doItems);
    } catch (const std::exception&) {
        // The system refused another thread: those already running share the items, and
        // with none the calling thread does them all before delivering.
        if (workers.empty()) doItems(std::stop_token{});
    }

    // Ticks keep to their pace however fast items finish: the caller does costly things on
    // a tick (a batch commits its waiting files, one sync for all of them).
    constexpr auto kTickInterval = std::chrono::milliseconds(100);
    const auto start = std::chrono::steady_clock::now();
    auto nextTick = start + kTickInterval;
    for (std::size_t next = 0; next < batch.count;) {
        std::unique_lock lock(mutex);
        changed.wait_until(lock, nextTick, [&] { return done[next] != 0 || unrecorded; });
        // Leaving destroys the workers, which asks them to stop and waits for them.
        if (unrecorded) std::rethrow_exception(unrecorded);
        std::size_t ready = next;
        while (ready < batch.count && done[ready]) ++ready;
        const std::size_t finishedNow = finished;
        // Deliver outside the lock, so workers never wait on output.
        lock.unlock();
        for (; next < ready; ++next) batch.deliver(next);
        const auto now = std::chrono::steady_clock::now();
        if (next < batch.count && now >= nextTick) {
            if (batch.tick) batch.tick(finishedNow, now - start);
            nextTick = now + kTickInterval;
        }
    }
}

}  // namespace zunvelo::cli
