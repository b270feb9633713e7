#include "cli/ordered_stream.h"

#include "cli/ordered_batch.h"
#include "platform/ordered_work.h"

#include <algorithm>

namespace zunvelo::cli {

void runOrderedStream(const OrderedStream& stream) {
    // With one thread the calling thread does each item itself: handing every item to a
    // helper and back would cost two wake-ups per item, and nothing would overlap anyway
    // but the writing of one item with the doing of the next.
    platform::runOrderedWork({
        .threads = std::max(1u, stream.threads),
        .callerWorks = stream.threads <= 1,
        .mostInFlight = std::max<std::size_t>(1, stream.window),
        .mostBytesInFlight = std::max<std::size_t>(1, stream.byteWindow),
        .begin = stream.take,
        .makeWorker = itemWorker(stream.makeWorker, stream.fail),
        .handOn = stream.deliver,
    });
}

}  // namespace zunvelo::cli
