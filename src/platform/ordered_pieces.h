#pragma once
// Work on a large input cut into pieces: the pieces are made on several threads, and each
// is handed on in the input's order on the calling thread, which makes pieces too while
// the next one to hand on is not ready. Only a few pieces wait at any time, so a large
// input never has all its pieces held at once.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zunvelo::platform {

// Calls take(i, make(i)) for i = 0..count-1 in order, with make() running on up to
// `workers` threads (the calling thread among them) and take() on the calling thread.
// What make() or take() throws is thrown again here once every thread has stopped.
template <class Make, class Take>
void makePiecesInOrder(std::size_t count, unsigned workers, Make make, Take take) {
    using Piece = decltype(make(std::size_t{0}));
    if (workers <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i) take(i, make(i));
        return;
    }
    const std::size_t window = 2 * std::size_t{workers};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<Piece>> ready(count);
    std::size_t next = 0;    // the next piece to make
    std::size_t handed = 0;  // the next piece to hand on
    std::exception_ptr failure;

    // Under the lock: whether a piece may be started now.
    const auto mayStart = [&] { return !failure && next < count && next < handed + window; };
    const auto makeOne = [&](std::unique_lock<std::mutex>& lock) {
        const std::size_t i = next++;
        lock.unlock();
        std::optional<Piece> piece;
        std::exception_ptr thrown;
        try {
            piece.emplace(make(i));
        } catch (...) {
            thrown = std::current_exception();
        }
        lock.lock();
        if (thrown && !failure) failure = thrown;
        ready[i] = std::move(piece);
        changed.notify_all();
    };
    {
        std::vector<std::jthread> helpers;
        const auto help = [&] {
            std::unique_lock lock(mutex);
            for (;;) {
                changed.wait(lock, [&] { return failure || next >= count || mayStart(); });
                if (!mayStart()) return;
                makeOne(lock);
            }
        };
        try {
            for (unsigned t = 1; t < workers; ++t) helpers.emplace_back(help);
            std::unique_lock lock(mutex);
            while (handed < count && !failure) {
                if (ready[handed]) {
                    Piece piece = std::move(*ready[handed]);
                    ready[handed].reset();
                    const std::size_t i = handed++;
                    changed.notify_all();
                    lock.unlock();
                    take(i, std::move(piece));
                    lock.lock();
                } else if (mayStart()) {
                    makeOne(lock);
                } else {
                    changed.wait(lock);
                }
            }
        } catch (...) {
            std::lock_guard lock(mutex);
            if (!failure) failure = std::current_exception();
            changed.notify_all();
        }
        // Leaving joins the helpers; they stop at their next look at the state.
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace zunvelo::platform
