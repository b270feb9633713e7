#include "cli/ordered_stream.h"

#include "cli/ordered_batch.h"
#include "platform/ordered_work.h"

#include <algorithm>

namespace zunvelo::cli {

void runOrderedStream(const OrderedStream& stream) {
    platform::runOrderedWork({
        .threads = std::max(1u, stream.threads),
        .mostInFlight = std::max<std::size_t>(1, stream.window),
        .mostBytesInFlight = std::max<std::size_t>(1, stream.byteWindow),
        .begin = stream.take,
        .makeWorker = itemWorker(stream.makeWorker, stream.fail),
        .handOn = stream.deliver,
    });
}

}  // namespace zunvelo::cli
