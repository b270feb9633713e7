#pragma once
// Runs the items of a batch as ordered work: on several threads, handed back in index
// order, each as soon as it and all before it are done. The batch knows nothing of what an item
// makes: the caller keeps results by index.

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>

namespace zunvelo::cli {

struct OrderedBatch {
    std::size_t count = 0;
    unsigned threads = 1;
    // No item begins while this many are begun and not yet delivered (no bound when 0):
    // what a done item holds (an open formatted file, say) waits until it is delivered.
    std::size_t mostInFlight = 0;
    // Called on a worker thread before its first item; the function it gives does one item
    // there and holds whatever that thread reuses from item to item (its own compiled rules,
    // say). After a throw, the next item gets a freshly made one.
    std::function<std::function<void(std::size_t index)>()> makeWorker;
    // Called on a worker thread when making the worker or doing item `index` threw: that
    // item fails alone and the batch goes on.
    std::function<void(std::size_t index, const std::exception_ptr& error)> fail{};
    // Called on the calling thread, in index order, once item `index` is done or failed.
    std::function<void(std::size_t index)> deliver;
    // Called on the calling thread about ten times a second while items are still running,
    // with the number finished so far; may be left empty.
    std::function<void(std::size_t finished, std::chrono::steady_clock::duration elapsed)> tick{};
};

// Returns once every item is delivered. When no thread can be started, the calling thread
// does the items itself. An exception from `deliver`, `tick` or `fail` stops the workers and
// leaves here, on the calling thread.
void runOrderedBatch(const OrderedBatch& batch);

// A worker maker for ordered work whose items fail alone: each thread makes its worker
// with `makeWorker` before its first item and again after a throw, and what making or
// doing an item throws goes to `fail` for that item. Both must outlive the work.
std::function<std::function<void(std::size_t)>()> itemWorker(
    const std::function<std::function<void(std::size_t)>()>& makeWorker,
    const std::function<void(std::size_t, const std::exception_ptr&)>& fail);

}  // namespace zunvelo::cli
