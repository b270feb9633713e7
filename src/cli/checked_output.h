#pragma once
// A standard stream the tool prints its own text on (the report, the help text, the
// progress line), keeping the first failure: a report that was lost must not end in an
// exit status that says all went well.

#include <cstdio>
#include <string>
#include <string_view>

namespace zunvelo::cli {

class CheckedOutput {
public:
    // `contents` names what is printed, for the failure: "the report".
    CheckedOutput(std::FILE* stream, std::string contents)
        : m_stream(stream), m_contents(std::move(contents)) {}

    // Writes the text and pushes it out at once. After a failure nothing more is written:
    // a report with holes in it would mislead more than one that stops.
    bool write(std::string_view text);

    bool failed() const { return !m_error.empty(); }
    // "cannot write the report: No space left on device"; empty while nothing failed.
    const std::string& error() const { return m_error; }

private:
    std::FILE* m_stream;
    std::string m_contents;
    std::string m_error;
};

}  // namespace zunvelo::cli
