#pragma once
// The lines the tool prints: one report line per file, the detection line, and the
// progress line on a terminal.

#include "engine/formatting_run.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace zunvelo::cli {

// "o<TAB>path", "o<TAB>path<TAB>replaced" or "x<TAB>path<TAB>reason", with a line feed.
std::string reportLine(std::string_view path, const RunResult& result);

// "932<TAB>path" or, when the input could not be read, "x<TAB>path<TAB>reason".
std::string detectionLine(std::string_view path, const RunResult& result);

// "n/total" rewritten in place on standard error while a batch runs on a terminal.
class ProgressLine {
public:
    ProgressLine(std::FILE* stream, std::size_t total, bool enabled)
        : m_stream(stream), m_total(total), m_enabled(enabled) {}
    ~ProgressLine() { clear(); }

    void show(std::size_t finished, std::chrono::steady_clock::duration elapsed);
    // Takes the line away before anything else is printed on the terminal.
    void clear();

private:
    std::FILE* m_stream;
    std::size_t m_total;
    bool m_enabled;
    bool m_shown = false;
};

}  // namespace zunvelo::cli
