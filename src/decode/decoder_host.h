#pragma once
// What the decoder needs from its front end: the window shows message boxes and the
// wait cursor, the command-line tool writes lines on standard error. Each words the
// messages itself.

#include "platform/message.h"

namespace zunvelo::decode {

class DecoderHost {
public:
    virtual ~DecoderHost() = default;
    virtual void showMessage(const platform::Message& message) = 0;
    virtual void beginWaitCursor() {}
    virtual void endWaitCursor() {}
};

}  // namespace zunvelo::decode
