#pragma once
// Runs a program with arguments, bytes on its standard input and extra environment,
// and collects its exit status and both output streams.

#include <map>
#include <string>
#include <vector>

namespace zunvelo::testing {

struct ChildResult {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& input = {},
                     const std::map<std::string, std::string>& environment = {},
                     const std::string& workingDirectory = {});

// Runs the program as runChild() does, with nothing on standard input, and sends it
// `signal` as soon as it has written its first line to standard output.
ChildResult runChildAndSignal(const std::string& program, const std::vector<std::string>& args,
                              int signal, const std::string& workingDirectory = {});

}  // namespace zunvelo::testing
