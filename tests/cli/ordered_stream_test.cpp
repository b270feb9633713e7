// Items of an input of unknown length come back in the order they were taken, no more than
// a window of them is ever in flight, and nothing thrown on a worker thread ends the process.
#include "cli/ordered_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zunvelo::cli {
namespace {

// The tests feed runOrderedStream through take, which returns an item's size in bytes, or nullopt
// when the input has ended. An item then passes through a worker's function, through fail if that
// function threw, and finally through deliver. The first test runs a table of limits and tracks
// each item from take to deliver in a ring of slots, so an item taken too early shows up as a slot
// still in use. The other tests cover exceptions from the worker, from deliver and from take.
TEST(OrderedStream, DeliversInOrderAndNeverHasMoreThanTheWindowInFlight) {
    struct Case {
        unsigned threads;
        std::size_t count;
        std::size_t window;
        std::size_t byteWindow;
        std::size_t itemBytes;
        // With a byte window of 25 and items of 10, items are taken at 0, 10 and 20 bytes; at 30
        // the next one waits, which makes 3. With a byte window of 5, an item of 100 is still
        // taken at 0 bytes, so an oversized item passes alone instead of blocking the stream.
        std::size_t mostInFlight;  // what the windows allow
    };
    const Case cases[] = {
        {3, 40, 4, std::size_t{1} << 20, 10, 4},  // bounded by count
        {3, 40, 8, 25, 10, 3},                    // bounded by bytes: taken while below 25
        {2, 5, 8, 5, 100, 1},                     // each item alone is above the bytes
        {4, 0, 4, 100, 10, 0},                    // an empty input
        {1, 30, 1, 100, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.threads << " threads, window " << c.window
                                          << ", byte window " << c.byteWindow);
        // Guards the slots and both in-flight counts, which take and deliver both change.
        std::mutex mutex;
        std::size_t inFlight = 0;
        std::size_t mostInFlight = 0;
        // One slot for each place in the window, with -1 meaning free. With a window of 4, item 4
        // uses slot 0 again, so item 0 must have been delivered first.
        std::vector<int> slots(c.window, -1);
        std::vector<std::size_t> delivered;
        runOrderedStream({
            .threads = c.threads,
            .window = c.window,
            .byteWindow = c.byteWindow,
            .take = [&](std::size_t index) -> std::optional<std::size_t> {
                // Returns before anything is counted, so the end of the input occupies no slot.
                if (index == c.count) return std::nullopt;
                const std::lock_guard lock(mutex);
                mostInFlight = std::max(mostInFlight, ++inFlight);
                EXPECT_EQ(slots[index % c.window], -1) << "slot of item " << index << " in use";
                slots[index % c.window] = static_cast<int>(index);
                return c.itemBytes;
            },
            .makeWorker =
                [&] {
                    return [&](std::size_t index) {
                        // Early items take longest, so later ones are done before them.
                        std::this_thread::sleep_for(
                            std::chrono::microseconds(index % 5 == 0 ? 3000 : 100));
                    };
                },
            .fail = [](std::size_t, const std::exception_ptr&) { ADD_FAILURE(); },
            .deliver =
                [&](std::size_t index) {
                    const std::lock_guard lock(mutex);
                    EXPECT_EQ(slots[index % c.window], static_cast<int>(index));
                    // The slot is freed at delivery and not when the worker finishes, so a
                    // finished item that waits for an earlier one still counts as in flight.
                    slots[index % c.window] = -1;
                    --inFlight;
                    delivered.push_back(index);
                },
        });
        std::vector<std::size_t> expected(c.count);
        for (std::size_t i = 0; i < c.count; ++i) expected[i] = i;
        EXPECT_EQ(delivered, expected);
        // An upper bound only, since timing may keep fewer items in flight than the windows allow.
        EXPECT_LE(mostInFlight, c.mostInFlight);
    }
}

TEST(OrderedStream, AnItemThatThrowsFailsAloneAndTheNextGetsAFreshWorker) {
    std::atomic<int> made{0};
    std::vector<std::string> failures(4);
    std::vector<int> workerOf(4, -1);
    std::vector<std::size_t> delivered;
    runOrderedStream({
        .threads = 1,
        .take = [](std::size_t index) -> std::optional<std::size_t> {
            // Ends the input after items 0 to 3, which keeps every index inside the vectors of
            // four.
            if (index == 4) return std::nullopt;
            return 1;
        },
        .makeWorker =
            [&] {
                // Counts the calls of makeWorker: the single thread makes worker 0 at first and
                // worker 1 after item 1 has thrown.
                const int worker = made++;
                return [&, worker](std::size_t index) {
                    if (index == 1) throw std::runtime_error("out of memory");
                    workerOf[index] = worker;
                };
            },
        .fail =
            [&](std::size_t index, const std::exception_ptr& error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& caught) {
                    failures[index] = caught.what();
                }
            },
        .deliver = [&](std::size_t index) { delivered.push_back(index); },
    });
    EXPECT_EQ(delivered, (std::vector<std::size_t>{0, 1, 2, 3}));
    // Only the item that threw has a reason; the items after it run normally.
    EXPECT_EQ(failures, (std::vector<std::string>{"", "out of memory", "", ""}));
    EXPECT_EQ(workerOf, (std::vector<int>{0, -1, 1, 1}));
}

TEST(OrderedStream, WhatNoItemCanCarryLeavesOnTheCallingThread) {
    // Never returns nullopt, so the call below can end only through the exception from deliver.
    const auto endless = [](std::size_t) -> std::optional<std::size_t> { return 1; };
    const auto worker = [] { return [](std::size_t) {}; };
    // Writing an item's result threw: the stream stops although its input never ends.
    EXPECT_THROW(runOrderedStream({
                     .threads = 2,
                     .take = endless,
                     .makeWorker = worker,
                     .fail = [](std::size_t, const std::exception_ptr&) {},
                     .deliver = [](std::size_t) { throw std::runtime_error("cannot print"); },
                 }),
                 std::runtime_error);
    // Taking an item threw.
    EXPECT_THROW(runOrderedStream({
                     .threads = 2,
                     .take = [](std::size_t index) -> std::optional<std::size_t> {
                         // Items 0 to 6 are taken before this. The exception belongs to no item,
                         // so it must reach the caller with its type unchanged.
                         if (index == 7) throw std::bad_alloc();
                         return 1;
                     },
                     .makeWorker = worker,
                     .fail = [](std::size_t, const std::exception_ptr&) {},
                     .deliver = [](std::size_t) {},
                 }),
                 std::bad_alloc);
}

}  // namespace
}  // namespace zunvelo::cli
