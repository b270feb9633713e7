#pragma once
// Ordered work: an input cut into chunks, the chunks done on several threads, and each
// handed on in input order on the calling thread as soon as it and all before it are
// done. The classifier, the output and the decoder cut one large text into chunks; a
// batch of files and a stream of records make one chunk of each file or record.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace zunvelo::platform {

struct OrderedWork {
    // The threads that do chunks. With `callerWorks` the calling thread is one of them and
    // does the first chunk itself (so only it need report progress); without, it only
    // hands chunks on and ticks, and `threads` more are started.
    unsigned threads = 1;
    bool callerWorks = false;
    // No chunk begins while `mostInFlight` chunks are begun and not yet handed on (no
    // bound when 0), nor while those hold `mostBytesInFlight` bytes or more (no bound when
    // 0; one chunk alone may be larger).
    std::size_t mostInFlight = 0;
    std::size_t mostBytesInFlight = 0;
    // Begins chunk `index`: called one at a time and in index order, on the thread that
    // then does the chunk. Gives the chunk's size in bytes, or nothing when the input has
    // no chunk left. It may wait for the input; chunks already done are handed on meanwhile.
    std::function<std::optional<std::size_t>(std::size_t index)> begin;
    // Called on each thread before its first chunk; the function it gives does the chunks
    // of that thread and keeps what it reuses from one to the next.
    std::function<std::function<void(std::size_t index)>()> makeWorker;
    // Called on the calling thread, in index order, once chunk `index` is done.
    std::function<void(std::size_t index)> handOn;
    // Called on the calling thread about ten times a second while chunks remain, with the
    // number done so far; may be left empty.
    std::function<void(std::size_t done, std::chrono::steady_clock::duration elapsed)> tick{};
    // Once a stop is asked for no chunk begins; those begun are done and handed on.
    std::stop_token stop{};
};

// Returns once the input has no chunk left (or a stop was asked for) and every chunk begun
// is handed on. When no thread can be started, the calling thread does the chunks itself,
// one by one. What `begin`, a worker, `handOn` or `tick` throws stops the work: no chunk
// begins after it, and once every thread has stopped it is thrown again here (of several,
// that of the earliest chunk).
void runOrderedWork(const OrderedWork& work);

// Calls take(i, make(i)) for i = 0..count-1 in order, with make() on up to `threads`
// threads (the calling thread among them, which makes chunk 0) and take() on the calling
// thread. Only a few made chunks wait at any time, so a large input never has all of
// them held at once.
template <class Make, class Take>
void makeChunksInOrder(std::size_t count, unsigned threads, Make make, Take take) {
    using Chunk = decltype(make(std::size_t{0}));
    if (threads <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i) take(i, make(i));
        return;
    }
    const std::size_t window = 2 * std::size_t{threads};
    // A slot is written by the thread that makes its chunk and read once that chunk is
    // handed on; the window keeps a slot from being reused before then.
    std::vector<std::optional<Chunk>> slots(window);
    runOrderedWork({
        .threads = threads,
        .callerWorks = true,
        .mostInFlight = window,
        .begin = [count](std::size_t i) -> std::optional<std::size_t> {
            if (i >= count) return std::nullopt;
            return 0;
        },
        .makeWorker = [&] { return [&](std::size_t i) { slots[i % window].emplace(make(i)); }; },
        .handOn =
            [&](std::size_t i) {
                std::optional<Chunk>& slot = slots[i % window];
                Chunk chunk = std::move(*slot);
                slot.reset();
                take(i, std::move(chunk));
            },
    });
}

}  // namespace zunvelo::platform
