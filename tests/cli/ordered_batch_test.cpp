// Results come back in argument order whatever order the threads finish in.
#include "cli/ordered_batch.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace zunvelo::cli {
namespace {

TEST(OrderedBatch, DeliversInIndexOrderWhenLaterItemsFinishFirst) {
    std::vector<std::size_t> delivered;
    std::vector<int> codePages;
    runOrderedBatch({
        .count = 6,
        .threads = 3,
        .makeRun = [] { return FormattingRun(); },
        .work =
            [](std::size_t index, FormattingRun&) {
                // The first items take longest, so the others are done before them.
                std::this_thread::sleep_for(std::chrono::milliseconds(60 - 10 * index));
                RunResult result;
                result.codePage = static_cast<int>(index);
                return result;
            },
        .deliver =
            [&](std::size_t index, const RunResult& result) {
                delivered.push_back(index);
                codePages.push_back(result.codePage);
            },
    });
    EXPECT_EQ(delivered, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(codePages, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(OrderedBatch, AnItemThatThrowsFailsAloneAndTheBatchGoesOn) {
    std::vector<Mark> marks;
    runOrderedBatch({
        .count = 3,
        .threads = 2,
        .makeRun = [] { return FormattingRun(); },
        .work =
            [](std::size_t index, FormattingRun&) -> RunResult {
                if (index == 1) throw std::runtime_error("out of memory");
                return {};
            },
        .deliver = [&](std::size_t, const RunResult& result) { marks.push_back(result.mark); },
    });
    EXPECT_EQ(marks, (std::vector<Mark>{Mark::Ok, Mark::Failed, Mark::Ok}));
}

}  // namespace
}  // namespace zunvelo::cli
