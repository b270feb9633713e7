#pragma once
// The ordered batch for an input of unknown length (records on standard input): items are
// taken one at a time as the threads get to them, done on several threads and handed
// back in index order, with no more than a window of them taken and not yet handed back.
// A batch needs every item's place at the start; a stream of millions cannot have that.

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>

namespace zunvelo::cli {

struct OrderedStream {
    unsigned threads = 1;
    // At most this many items are taken and not yet delivered, and no item is taken while
    // those hold `byteWindow` bytes or more (one item alone may be larger). An item's slot
    // may therefore be kept at `index % window`.
    std::size_t window = 64;
    std::size_t byteWindow = std::size_t{64} << 20;
    // Called on a worker thread, one call at a time and in index order: takes item `index`
    // from the input and gives its size in bytes, or nothing at the input's end. It may wait
    // for the input; the items already taken are delivered meanwhile.
    std::function<std::optional<std::size_t>(std::size_t index)> take;
    // As in OrderedBatch: made once per thread, remade after a throw.
    std::function<std::function<void(std::size_t index)>()> makeWorker;
    // Called on a worker thread when making the worker or doing item `index` threw: that
    // item fails alone and the stream goes on.
    std::function<void(std::size_t index, const std::exception_ptr& error)> fail;
    // Called on the calling thread, in index order, once item `index` is done or failed.
    std::function<void(std::size_t index)> deliver;
};

// Returns once the input has ended and every item taken is delivered. With one thread, or
// when no thread can be started, the calling thread takes, does and delivers the items one
// by one. An
// exception from `take`, `fail` or `deliver` stops the stream and leaves here, on the
// calling thread, once the workers have stopped.
void runOrderedStream(const OrderedStream& stream);

}  // namespace zunvelo::cli
