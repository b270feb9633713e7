#include "cli/line_reader.h"

#include "platform/console.h"

#include <algorithm>
#include <cstring>

namespace zunvelo::cli {

namespace {
constexpr std::size_t kChunkSize = std::size_t{64} * 1024;
}

LineReader::LineReader(int fd, std::string label, int wakeFd)
    : m_fd(fd), m_wakeFd(wakeFd), m_label(std::move(label)), m_buffer(kChunkSize) {}

// Reads what the stream has now, up to a chunk; false at its end or on a failure.
bool LineReader::fill() {
    if (m_ended) return false;
    const std::ptrdiff_t got = platform::readSome(m_fd, m_buffer.data(), m_buffer.size(), m_wakeFd);
    if (got > 0) {
        m_begin = 0;
        m_end = static_cast<std::size_t>(got);
        return true;
    }
    if (got < 0) m_error = "cannot read " + m_label + ": " + platform::lastIoErrorText();
    m_ended = true;
    return false;
}

LineReader::Status LineReader::next(std::string& line, std::size_t limit) {
    line.clear();
    if (!m_error.empty()) return Status::End;
    bool tooLong = false;
    bool any = false;
    for (;;) {
        if (m_begin == m_end && !fill()) {
            if (!m_error.empty()) return Status::Failed;
            if (!any) return Status::End;
            break;  // the last line had no line feed
        }
        any = true;
        const auto begin = m_buffer.begin() + static_cast<std::ptrdiff_t>(m_begin);
        const auto end = m_buffer.begin() + static_cast<std::ptrdiff_t>(m_end);
        // memchr looks at many bytes at a time: a record's line is thousands of them.
        const char* const from = m_buffer.data() + m_begin;
        const void* found = std::memchr(from, '\n', m_end - m_begin);
        const auto feed = found == nullptr ? end : begin + (static_cast<const char*>(found) - from);
        const auto taken = static_cast<std::size_t>(feed - begin);
        // A line beyond the limit is not kept: an endless line must not take the memory.
        if (!tooLong && line.size() + taken > limit) {
            tooLong = true;
            std::string().swap(line);
        }
        if (!tooLong) line.append(begin, feed);
        m_begin += taken;
        if (feed != end) {
            ++m_begin;  // the line feed
            break;
        }
    }
    ++m_lineNumber;
    return tooLong ? Status::TooLong : Status::Line;
}

}  // namespace zunvelo::cli
