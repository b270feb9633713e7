#pragma once
// The one vocabulary of failures: every layer says what went wrong with a kind and a
// message (an id and its values: the file, the system's words) that each front end words
// itself. The mark "o"/"x" is derived from the kind, so the two can never disagree.

#include "platform/message.h"

#include <string_view>
#include <utility>

namespace zunvelo::platform {

enum class Failure {
    None,
    NameTooLong,   // the formatted file's name is beyond the length limit
    CannotRead,    // the input could not be opened or read
    TooLarge,      // the input does not fit in memory
    NotSupported,  // no converter for the code page
    CannotWrite,   // the formatted file could not be written
    SearchError,   // a pattern gave up while searching
    Unexpected,    // out of memory, no thread, or any other exception during a run
    Cancelled,     // the user stopped the run; nothing was written
};

// What one step did: nothing went wrong, or what did and why.
struct Outcome {
    Failure failure = Failure::None;
    Message message;  // why, for the front end to word; empty when all went well

    bool ok() const { return failure == Failure::None; }

    static Outcome fail(Failure failure, Message message) { return {failure, std::move(message)}; }
};

enum class Mark { Ok, Failed };  // shown as "o" and "x"

constexpr Mark markOf(Failure failure) {
    return failure == Failure::None ? Mark::Ok : Mark::Failed;
}

constexpr std::string_view markText(Mark mark) { return mark == Mark::Ok ? "o" : "x"; }

}  // namespace zunvelo::platform
