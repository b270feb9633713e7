#pragma once
// The host's wait cursor for the length of one read.

#include "decode/decoder_host.h"

namespace zunvelo::decode {

class WaitCursor {
public:
    explicit WaitCursor(DecoderHost* host) : m_host(host) {
        if (m_host) m_host->beginWaitCursor();
    }
    ~WaitCursor() {
        if (m_host) m_host->endWaitCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    DecoderHost* m_host;
};

}  // namespace zunvelo::decode
