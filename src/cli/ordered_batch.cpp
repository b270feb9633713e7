/*
 * Fits a batch of known size onto platform::runOrderedWork(): indices below the count are begun,
 * done by workers wrapped in itemWorker(), and delivered in order. The wrapper turns an item's
 * exception into a call of fail, so one bad item does not end the batch.
 */
#include "cli/ordered_batch.h"

#include "platform/ordered_work.h"

#include <algorithm>
#include <atomic>

namespace zunvelo::cli {

std::function<std::function<void(std::size_t)>()> itemWorker(
    const std::function<std::function<void(std::size_t)>()>& makeWorker,
    const std::function<void(std::size_t, const std::exception_ptr&)>& fail) {
    // Both functions are held by reference, which is why they must outlive the work.
    return [&makeWorker, &fail] {
        return [&makeWorker, &fail,
                work = std::function<void(std::size_t)>()](std::size_t index) mutable {
            try {
                // Made inside the try, so a failure to make the worker is charged to this item.
                if (!work) work = makeWorker();
                work(index);
            } catch (...) {
                // What the worker keeps may be half changed; the next item starts afresh.
                work = nullptr;
                fail(index, std::current_exception());
            }
        };
    };
}

void runOrderedBatch(const OrderedBatch& batch) {
    std::size_t delivered = 0;
    // Never more threads than items: 3 items with 8 threads allowed start 3. An empty batch still
    // asks for one.
    platform::runOrderedWork({
        .threads = static_cast<unsigned>(
            std::clamp<std::size_t>(batch.count, 1, std::max(1u, batch.threads))),
        .mostInFlight = batch.mostInFlight,
        .begin = [&batch](std::size_t index) -> std::optional<std::size_t> {
            if (index >= batch.count) return std::nullopt;
            return 0;
        },
        .makeWorker = itemWorker(batch.makeWorker, batch.fail),
        .handOn =
            [&](std::size_t index) {
                batch.deliver(index);
                ++delivered;
            },
        .tick =
            [&](std::size_t finished, std::chrono::steady_clock::duration elapsed) {
                // Stays quiet once the last item is delivered, so no progress appears after the
                // final output.
                if (batch.tick && delivered < batch.count) batch.tick(finished, elapsed);
            },
    });
}

}  // namespace zunvelo::cli
