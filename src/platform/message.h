#pragma once
// What the engine and the decoder have to tell the user, without the words: an id and the
// values it is about. Each front end words it from a table of its own (the window in
// Japanese, zunvelo-cli in English with the Japanese beside it), so that none has to
// recognise a sentence to know what happened.

#include <cstddef>
#include <string>

namespace zunvelo::platform {

enum class MessageId {
    None,
    NameTooLong,       // the formatted file's name is beyond the length limit; file
    DetectionFailed,   // the code page service could not detect the code page
    ConversionFailed,  // the code page service could not open a converter; codePage
};

inline constexpr std::size_t kMessageIdCount = 4;

struct Message {
    MessageId id = MessageId::None;
    std::string file;  // UTF-8, the file the message is about, if any
    int codePage = 0;  // the code page the message is about, if any

    bool empty() const { return id == MessageId::None; }
};

}  // namespace zunvelo::platform
