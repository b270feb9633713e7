#include "cli/ordered_batch.h"

#include "cli/run_failure.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zunvelo::cli {

void runOrderedBatch(const OrderedBatch& batch) {
    std::vector<std::optional<RunResult>> results(batch.count);
    std::atomic<std::size_t> nextToStart{0};
    std::size_t finished = 0;
    std::mutex mutex;
    std::condition_variable done;

    const auto worker = [&] {
        FormattingRun run = batch.makeRun();
        for (std::size_t index; (index = nextToStart.fetch_add(1)) < batch.count;) {
            RunResult result;
            try {
                result = batch.work(index, run);
            } catch (const std::exception& error) {  // out of memory, above all: one file fails
                // Reading is what takes the most memory.
                result = failedWith(RunResult::Failure::CannotRead, error.what());
            }
            {
                const std::lock_guard lock(mutex);
                results[index] = std::move(result);
                ++finished;
            }
            done.notify_one();
        }
    };

    const unsigned threadCount =
        static_cast<unsigned>(std::clamp<std::size_t>(batch.count, 1, std::max(1u, batch.threads)));
    std::vector<std::jthread> workers;
    workers.reserve(threadCount);
    for (unsigned i = 0; i < threadCount; ++i) workers.emplace_back(worker);

    const auto start = std::chrono::steady_clock::now();
    for (std::size_t next = 0; next < batch.count;) {
        std::unique_lock lock(mutex);
        done.wait_for(lock, std::chrono::milliseconds(100), [&] { return results[next].has_value(); });
        // Deliver everything that is ready outside the lock, so workers never wait on output.
        std::vector<std::pair<std::size_t, RunResult>> ready;
        for (; next < batch.count && results[next]; ++next)
            ready.emplace_back(next, std::move(*results[next]));
        const std::size_t finishedNow = finished;
        lock.unlock();
        for (const auto& [index, result] : ready) batch.deliver(index, result);
        if (next < batch.count && batch.tick)
            batch.tick(finishedNow, std::chrono::steady_clock::now() - start);
    }
}

}  // namespace zunvelo::cli
