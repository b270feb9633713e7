#include "cli/progress_line.h"

namespace zunvelo::cli {

ProgressLine::~ProgressLine() {
    try {
        clear();
    } catch (...) {  // no memory left even for the failure's words: the line simply stays
    }
}

void ProgressLine::show(std::size_t finished, std::chrono::steady_clock::duration elapsed) {
    if (!m_enabled || m_output.failed() || elapsed < std::chrono::seconds(1)) return;
    m_output.write("\r\033[K" + std::to_string(finished) + "/" + std::to_string(m_total));
    m_shown = true;
}

void ProgressLine::clear() {
    if (!m_shown) return;
    m_output.write("\r\033[K");
    m_shown = false;
}

}  // namespace zunvelo::cli
