#pragma once
// Lines of a stream (standard input), each taken as soon as its line feed arrives: a
// program that feeds the tool one record and waits for the answer must get it.

#include <cstddef>
#include <string>
#include <vector>

namespace zunvelo::cli {

class LineReader {
public:
    enum class Status {
        Line,     // `line` holds the next line, without its line feed
        TooLong,  // the next line has more bytes than allowed; it was skipped to its end
        Failed,   // the stream could not be read (error()); the end follows
        End,
    };

    // `fd` is the descriptor of the stream; `label` names it in the error. Once `wakeFd`
    // (when not -1) is readable, the stream is taken as ended.
    LineReader(int fd, std::string label, int wakeFd = -1);

    // A last line without a line feed is a line too.
    Status next(std::string& line, std::size_t limit);

    // The number of the line that next() gave last, counting from 1.
    std::size_t lineNumber() const { return m_lineNumber; }
    // "cannot read standard input: Input/output error" after Failed.
    const std::string& error() const { return m_error; }

private:
    bool fill();

    int m_fd;
    int m_wakeFd;
    std::string m_label;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_ended = false;
    std::size_t m_lineNumber = 0;
    std::string m_error;
};

}  // namespace zunvelo::cli
