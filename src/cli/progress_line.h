#pragma once
// "n/total" rewritten in place on standard error while a batch runs on a terminal.

#include "cli/checked_output.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace zunvelo::cli {

class ProgressLine {
public:
    ProgressLine(std::FILE* stream, std::size_t total, bool enabled)
        : m_output(stream, "the progress line"), m_total(total), m_enabled(enabled) {}
    ~ProgressLine();

    void show(std::size_t finished, std::chrono::steady_clock::duration elapsed);
    // Takes the line away before anything else is printed on the terminal.
    void clear();

    // "cannot write the progress line: ..." once a write failed (the line then stays away).
    const std::string& error() const { return m_output.error(); }

private:
    CheckedOutput m_output;
    std::size_t m_total;
    bool m_enabled;
    bool m_shown = false;
};

}  // namespace zunvelo::cli
