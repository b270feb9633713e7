/*
 * Writes text to a stream and turns the first failure into a message that blocks later writes.
 */
#include "cli/checked_output.h"

#include "platform/console.h"

namespace zunvelo::cli {

bool CheckedOutput::write(std::string_view text) {
    if (failed()) return false;
    // The flush makes a full disk fail in this call; fwrite alone may only fill the buffer.
    if (std::fwrite(text.data(), 1, text.size(), m_stream) == text.size() &&
        std::fflush(m_stream) == 0)
        return true;
    const std::string reason = platform::lastIoErrorText();
    m_error = "cannot write " + m_contents + ": " + reason;
    return false;
}

}  // namespace zunvelo::cli
