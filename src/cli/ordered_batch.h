#pragma once
// Runs the files of a batch on several threads and hands their results back in the
// order of the arguments, each as soon as it and all before it are done.

#include "engine/formatting_run.h"

#include <chrono>
#include <cstddef>
#include <functional>

namespace zunvelo::cli {

struct OrderedBatch {
    std::size_t count = 0;
    unsigned threads = 1;
    // Makes one worker's run (its own rules copy, decoder host ...); called once per thread.
    std::function<FormattingRun()> makeRun;
    // Does item `index` on a worker thread.
    std::function<RunResult(std::size_t index, FormattingRun& run)> work;
    // Called on the calling thread, in index order.
    std::function<void(std::size_t index, const RunResult& result)> deliver;
    // Called on the calling thread about ten times a second while items are still running,
    // with the number finished so far; may be left empty.
    std::function<void(std::size_t finished, std::chrono::steady_clock::duration elapsed)> tick{};
};

void runOrderedBatch(const OrderedBatch& batch);

}  // namespace zunvelo::cli
