#pragma once
// The tool's own messages on standard error, and the guard that turns an exception which
// got as far as main into one of them.

#include <cstdio>
#include <functional>
#include <string_view>

namespace zunvelo::cli {

// "zunvelo-cli: <message>" and a line feed.
void printMessage(std::FILE* stream, std::string_view message);

// Runs the tool and gives its exit status; an exception ends in a message on `messages`
// and status 1, never in an abort.
int runGuarded(const std::function<int()>& body, std::FILE* messages);

}  // namespace zunvelo::cli
