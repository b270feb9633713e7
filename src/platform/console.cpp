#include "platform/console.h"

#include "platform/error_text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <stdlib.h>  // _doserrno
#else
#include <poll.h>
#include <unistd.h>

#include <array>
#endif

namespace zunvelo::platform {

#ifdef _WIN32

bool isTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }

void useBinaryMode(std::FILE* stream) { ::_setmode(::_fileno(stream), _O_BINARY); }

std::ptrdiff_t readSome(int fd, void* buffer, std::size_t size, int) {
    // _read counts in int.
    return ::_read(fd, buffer, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

int descriptorOf(std::FILE* stream) { return ::_fileno(stream); }

std::string lastIoErrorText() {
    // errno holds the C runtime's own numbers; the system's error behind them, when there
    // was one, is kept in _doserrno, which is what the system's texts are keyed by.
    const int errnoValue = errno;
    const unsigned long systemError = _doserrno;
    if (systemError != 0) return errorText(static_cast<ErrorNumber>(systemError));
    return std::generic_category().message(errnoValue);
}

#else

bool isTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

void useBinaryMode(std::FILE*) {}

std::ptrdiff_t readSome(int fd, void* buffer, std::size_t size, int wakeFd) {
    while (wakeFd >= 0) {
        std::array<pollfd, 2> waits{pollfd{fd, POLLIN, 0}, pollfd{wakeFd, POLLIN, 0}};
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (waits[1].revents != 0) return 0;
        break;  // the input has bytes, its end or a failure for read() to tell
    }
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

int descriptorOf(std::FILE* stream) { return ::fileno(stream); }

std::string lastIoErrorText() { return errorText(errno); }

#endif

}  // namespace zunvelo::platform
