// Items come back in index order whatever order the threads finish them in, each thread
// keeps its own worker, and nothing thrown on a worker thread ends the process.
#include "cli/ordered_batch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zunvelo::cli {
namespace {

// Each test hands runOrderedBatch small lambdas and then checks what they recorded. A thread gets
// its item function from makeWorker, that function is called with one index at a time, fail
// receives an index with the exception it raised, and deliver receives the indices in rising
// order. The lambdas share the test's local vectors and counters by reference, so these are read
// only after the call has returned. An exception arrives as an exception_ptr, which whatOf turns
// into its text by throwing it again.
std::string whatOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    }
}

TEST(OrderedBatch, DeliversInIndexOrderWhenLaterItemsFinishFirst) {
    std::vector<int> results(6, -1);
    std::vector<std::size_t> delivered;
    std::vector<int> resultsSeen;
    runOrderedBatch({
        .count = 6,
        .threads = 3,
        .makeWorker =
            [&] {
                // Index 0 sleeps 60 ms and index 2 only 40 ms, so three threads that start
                // together finish 2 before 0.
                return [&](std::size_t index) {
                    // The first items take longest, so the others are done before them.
                    std::this_thread::sleep_for(std::chrono::milliseconds(60 - 10 * index));
                    // Needs no lock, because each index writes its own element.
                    results[index] = static_cast<int>(index);
                };
            },
        .deliver =
            [&](std::size_t index) {
                delivered.push_back(index);
                // Reading the result during delivery shows that the item was complete by then: an
                // early delivery would record -1.
                resultsSeen.push_back(results[index]);
            },
    });
    EXPECT_EQ(delivered, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(resultsSeen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(OrderedBatch, EachThreadMakesItsWorkerOnceAndKeepsIt) {
    std::mutex mutex;
    std::set<std::thread::id> makers;
    int made = 0;
    std::vector<int> workerOf(20, -1);
    runOrderedBatch({
        .count = 20,
        .threads = 2,
        .makeWorker =
            [&] {
                const std::lock_guard lock(mutex);
                makers.insert(std::this_thread::get_id());
                // Captured by value below, so the function keeps the number it was made with while
                // the counter moves on.
                const int worker = made++;
                return [&, worker](std::size_t index) { workerOf[index] = worker; };
            },
        .deliver = [](std::size_t) {},
    });
    // A thread that made two workers would raise the count but not the set of thread ids.
    EXPECT_EQ(static_cast<std::size_t>(made), makers.size()) << "one worker per thread";
    EXPECT_LE(made, 2);
    EXPECT_FALSE(makers.contains(std::this_thread::get_id()));
    // An item that no worker handled would still hold -1.
    for (const int worker : workerOf) EXPECT_TRUE(worker >= 0 && worker < made);
}

TEST(OrderedBatch, TicksKeepTheirPaceHoweverOftenItemsFinish) {
    // A batch commits its waiting files on a tick: ticking whenever an item is done would
    // sync the disk for nearly every file.
    std::size_t ticks = 0;
    std::size_t delivered = 0;
    const auto start = std::chrono::steady_clock::now();
    runOrderedBatch({
        .count = 400,
        .threads = 2,
        .makeWorker =
            [] {
                return [](std::size_t) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                };
            },
        .deliver = [&](std::size_t) { ++delivered; },
        .tick = [&](std::size_t, auto) { ++ticks; },
    });
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(delivered, 400u);
    // The bound grows with the measured time, so a slow machine does not break it: 250 ms allow 2
    // + 1 = 3 ticks. One tick per item would give 400, which passes only if the run takes about 40
    // seconds.
    EXPECT_LE(ticks, static_cast<std::size_t>(elapsed / std::chrono::milliseconds(100)) + 1);
}

TEST(OrderedBatch, AnItemThatThrowsFailsAloneAndTheNextGetsAFreshWorker) {
    std::atomic<int> made{0};
    std::vector<std::string> failures(4);
    std::vector<int> workerOf(4, -1);
    std::vector<std::size_t> delivered;
    runOrderedBatch({
        .count = 4,
        .threads = 1,
        .makeWorker =
            [&] {
                const int worker = made++;
                return [&, worker](std::size_t index) {
                    // Throws before the assignment, so workerOf[1] stays -1.
                    if (index == 1) throw std::runtime_error("out of memory");
                    workerOf[index] = worker;
                };
            },
        .fail = [&](std::size_t index,
                    const std::exception_ptr& error) { failures[index] = whatOf(error); },
        .deliver = [&](std::size_t index) { delivered.push_back(index); },
    });
    // A failed item is delivered too, in its place in the order.
    EXPECT_EQ(delivered, (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(failures, (std::vector<std::string>{"", "out of memory", "", ""}));
    // Worker 0 handles item 0 and is dropped when item 1 throws; worker 1 then handles items 2 and
    // 3.
    EXPECT_EQ(workerOf, (std::vector<int>{0, -1, 1, 1}));
}

TEST(OrderedBatch, AWorkerThatCannotBeMadeFailsItsItemsInsteadOfHanging) {
    // Atomic because two threads may report failures at the same time.
    std::atomic<int> failed{0};
    std::vector<std::size_t> delivered;
    runOrderedBatch({
        .count = 5,
        .threads = 2,
        .makeWorker = []() -> std::function<void(std::size_t)> {
            throw std::runtime_error("no rules");
        },
        .fail = [&](std::size_t, const std::exception_ptr&) { ++failed; },
        .deliver = [&](std::size_t index) { delivered.push_back(index); },
    });
    EXPECT_EQ(failed, 5);
    EXPECT_EQ(delivered.size(), 5u);
}

TEST(OrderedBatch, WhatNoItemCanCarryLeavesOnTheCallingThread) {
    const auto worker = [] {
        return [](std::size_t index) {
            // Differs in type from what fail throws below, so the check can tell which of the two
            // exceptions leaves the call.
            if (index == 2) throw std::runtime_error("item");
        };
    };
    // Even recording the failure threw (no memory left for its words).
    EXPECT_THROW(runOrderedBatch({
                     .count = 50,
                     .threads = 2,
                     .makeWorker = worker,
                     .fail = [](std::size_t, const std::exception_ptr&) { throw std::bad_alloc(); },
                     .deliver = [](std::size_t) {},
                 }),
                 std::bad_alloc);
    // Printing a result threw: it leaves too, once the workers have stopped.
    EXPECT_THROW(runOrderedBatch({
                     .count = 50,
                     .threads = 2,
                     .makeWorker = [] { return [](std::size_t) {}; },
                     .deliver = [](std::size_t) { throw std::runtime_error("cannot print"); },
                 }),
                 std::runtime_error);
}

}  // namespace
}  // namespace zunvelo::cli
