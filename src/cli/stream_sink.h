#pragma once
// Formatted bytes to an open stream (standard output, a device or a pipe named by -o),
// remembering the first failure so the file's report can say so.

#include "engine/output/formatted_output.h"
#include "platform/console.h"

#include <cstdio>
#include <string>

namespace zunvelo::cli {

class StreamSink : public platform::ByteSink {
public:
    StreamSink(std::FILE* stream, std::string label)
        : m_stream(stream), m_label(std::move(label)) {}

    void write(const char* data, std::size_t size) override {
        if (m_error.empty() && std::fwrite(data, 1, size, m_stream) != size) fail();
    }
    // Pushes out what is buffered; false (with error()) when any write failed.
    bool finish() {
        if (m_error.empty() && std::fflush(m_stream) != 0) fail();
        return m_error.empty();
    }
    const platform::Message& error() const { return m_error; }

private:
    void fail() {
        m_error = {.id = platform::MessageId::CannotWrite,
                   .file = m_label,
                   .detail = platform::lastIoErrorText()};
    }

    std::FILE* m_stream;
    std::string m_label;
    platform::Message m_error;
};

}  // namespace zunvelo::cli
