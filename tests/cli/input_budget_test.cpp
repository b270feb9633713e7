// Files formatted at once share the input limit: a second file waits while its bytes do
// not fit beside the first one's, and a file alone always goes.
#include "cli/input_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace zunvelo::cli {
namespace {

TEST(InputBudget, AFileWaitsUntilItsBytesFitBesideThoseInHand) {
    InputBudget budget(100);
    std::optional<InputBudget::Hold> first(std::in_place, budget, 60);
    {
        const InputBudget::Hold small(budget, 40);  // fits beside: no wait
    }
    std::atomic<bool> started{false};
    std::atomic<bool> held{false};
    std::thread second([&] {
        started = true;
        const InputBudget::Hold hold(budget, 60);
        held = true;
    });
    while (!started) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(held) << "60 and 60 do not fit in 100";
    first.reset();
    second.join();
    EXPECT_TRUE(held);

    // Larger than the whole budget, alone: it goes, or it would wait for ever.
    const InputBudget::Hold large(budget, 1000);
}

}  // namespace
}  // namespace zunvelo::cli
