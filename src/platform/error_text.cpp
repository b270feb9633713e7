#include "platform/error_text.h"

#ifdef _WIN32
#include "platform/windows_error_text.h"

#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace zunvelo::platform {

#ifdef _WIN32

std::string errorText(ErrorNumber error) { return windowsErrorText(static_cast<DWORD>(error)); }

// ERROR_DIRECTORY_NOT_SUPPORTED, which MinGW's winerror.h lacks. EISDIR is no Win32 code:
// as one it reads "The device is not ready".
std::string isAFolderText() { return windowsErrorText(336); }

bool alreadyExists(ErrorNumber error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

#else

// strerror() may share one buffer between threads; batch workers fail at the same time.
std::string errorText(ErrorNumber error) {
    char buffer[256];
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
    return ::strerror_r(error, buffer, sizeof buffer);  // GNU: may return a static text
#else
    if (::strerror_r(error, buffer, sizeof buffer) != 0) return "error " + std::to_string(error);
    return buffer;
#endif
}

std::string isAFolderText() { return errorText(EISDIR); }

bool alreadyExists(ErrorNumber error) { return error == EEXIST; }

#endif

}  // namespace zunvelo::platform
