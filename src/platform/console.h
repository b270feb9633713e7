#pragma once
// Standard streams and descriptors for the command-line tool, over POSIX or the Windows C runtime.
// Failures set errno, as the C runtime does on both.

#include <cstddef>
#include <cstdio>
#include <string>

namespace zunvelo::platform {

bool isTerminal(std::FILE* stream);

// Bytes pass unchanged: Windows would otherwise turn line feeds into CRLF and stop
// reading at Ctrl-Z.
void useBinaryMode(std::FILE* stream);

// Up to `size` bytes; 0 at the end, below 0 on failure (interrupted reads are retried).
// Once `wakeFd` (when not -1) is readable, the wait ends as at the end of the input.
std::ptrdiff_t readSome(int fd, void* buffer, std::size_t size, int wakeFd = -1);

int descriptorOf(std::FILE* stream);

// The system's words for the failure of the stream or descriptor call just made; ask at
// once, before another call changes errno.
std::string lastIoErrorText();

}  // namespace zunvelo::platform
