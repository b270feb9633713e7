#pragma once
// The system's words for a failure, safe to call from any thread.

#include <string>

namespace zunvelo::platform {

// errno on POSIX, GetLastError() on Windows; 0 means success.
using ErrorNumber = int;

// The system's reason for a failure, as UTF-8.
std::string errorText(ErrorNumber error);

// The system's words for a folder named where a file to read was expected.
std::string isAFolderText();

// True when the failure says that a file of that name is already there.
bool alreadyExists(ErrorNumber error);

}  // namespace zunvelo::platform
