#pragma once
// The decoder's messages, which the window shows in message boxes, go to standard error
// with the tool's English; one line at a time, since several files may be decoded at once.

#include "cli/message_text.h"
#include "decode/decoder_host.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace zunvelo::cli {

class StderrHost : public decode::DecoderHost {
public:
    void showMessage(const platform::Message& message) override {
        const std::string line = "zunvelo-cli: " + messageText(message) + "\n";
        const std::lock_guard lock(m_mutex);
        std::fputs(line.c_str(), stderr);
    }

private:
    std::mutex m_mutex;
};

}  // namespace zunvelo::cli
