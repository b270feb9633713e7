// Chunks are handed on in input order however the threads finish them, never more than the
// window is in flight, the calling thread does the first chunk, and a failure or a stop
// ends the work without a chunk begun after it.
#include "platform/ordered_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace zunvelo::platform {
namespace {

TEST(OrderedWork, ChunksAreTakenInOrderWithTheFirstMadeOnTheCallingThread) {
    struct Case {
        std::size_t count;
        unsigned threads;
    };
    for (const Case c : {Case{0, 4}, Case{1, 4}, Case{7, 1}, Case{40, 3}, Case{5, 8}}) {
        SCOPED_TRACE(::testing::Message() << c.count << " chunks on " << c.threads << " threads");
        std::mutex mutex;
        std::size_t made = 0;
        std::size_t mostWaiting = 0;
        std::thread::id firstMaker;
        std::vector<std::size_t> taken;
        makeChunksInOrder(
            c.count, c.threads,
            [&](std::size_t i) {
                if (i == 0) firstMaker = std::this_thread::get_id();
                // Early chunks take longest, so later ones are made before them.
                std::this_thread::sleep_for(std::chrono::microseconds(200 * (c.count - i)));
                const std::lock_guard lock(mutex);
                mostWaiting = std::max(mostWaiting, ++made - taken.size());
                return std::to_string(i);
            },
            [&](std::size_t i, std::string chunk) {
                EXPECT_EQ(chunk, std::to_string(i));
                const std::lock_guard lock(mutex);
                taken.push_back(i);
            });
        ASSERT_EQ(taken.size(), c.count);
        for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(taken[i], i);
        if (c.count > 0) {
            EXPECT_EQ(firstMaker, std::this_thread::get_id());
        }
        EXPECT_LE(mostWaiting, 2 * std::size_t{std::max(1u, c.threads)});
    }
}

TEST(OrderedWork, TheEarliestFailingChunkIsThrownAndNothingBeginsAfterIt) {
    std::atomic<std::size_t> begun{0};
    // The chunks after the failing ones wait for it: on a busy machine the thread of chunk
    // 6 may otherwise be put aside while the others run through every chunk there is.
    std::atomic<bool> failing{false};
    std::vector<std::size_t> handed;
    try {
        runOrderedWork({
            .threads = 4,
            .begin = [&](std::size_t i) -> std::optional<std::size_t> {
                if (i >= 100000) return std::nullopt;
                ++begun;
                return 0;
            },
            .makeWorker =
                [&] {
                    return [&](std::size_t i) {
                        if (i == 6 || i == 5) {
                            // The later one fails first; the earlier one is what is thrown.
                            if (i == 5) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                            if (i == 6) failing = true;
                            throw std::runtime_error("chunk " + std::to_string(i));
                        }
                        while (i > 6 && !failing) std::this_thread::yield();
                    };
                },
            .handOn = [&](std::size_t i) { handed.push_back(i); },
        });
        FAIL() << "the failure was swallowed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "chunk 5");
    }
    EXPECT_LT(begun, 100000u) << "the work went on after the failure";
    for (std::size_t i = 0; i < handed.size(); ++i) EXPECT_EQ(handed[i], i);
    EXPECT_LE(handed.size(), 5u);
}

TEST(OrderedWork, AStopLetsTheBegunChunksFinishAndBeginsNoMore) {
    std::stop_source stop;
    std::atomic<std::size_t> begun{0};
    std::vector<std::size_t> handed;
    runOrderedWork({
        .threads = 3,
        .begin = [&](std::size_t) -> std::optional<std::size_t> {
            ++begun;
            return 0;  // an input without end: only the stop ends the work
        },
        .makeWorker =
            [&] {
                return [&](std::size_t i) {
                    if (i == 10) stop.request_stop();
                };
            },
        .handOn = [&](std::size_t i) { handed.push_back(i); },
        .stop = stop.get_token(),
    });
    ASSERT_EQ(handed.size(), begun.load()) << "every chunk begun is handed on";
    for (std::size_t i = 0; i < handed.size(); ++i) EXPECT_EQ(handed[i], i);
    EXPECT_GE(handed.size(), 11u);
}

}  // namespace
}  // namespace zunvelo::platform
