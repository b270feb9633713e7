/*
 * Starts a program with fork and execv, gives it its standard input as a temporary file and
 * returns its exit status with both output streams. In the plain run the outputs go to temporary
 * files as well and are read after waitpid has returned, so neither side waits for the other. The
 * signalling run takes standard output through a pipe instead, because it must see the first line
 * while the child is still running.
 */
#include "child_process.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace zunvelo::testing {
namespace {

// A file that the child reads or writes; a temporary file avoids pipe deadlocks.
int temporaryFile(const std::string& contents) {
    FILE* file = std::tmpfile();
    if (!file) throw std::runtime_error("tmpfile failed");
    std::fwrite(contents.data(), 1, contents.size(), file);
    std::fflush(file);
    // The duplicate outlives fclose(), and with it the file, which goes away once its last
    // descriptor is closed.
    const int fd = ::dup(::fileno(file));
    std::fclose(file);
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

// The child's writes moved the offset it shares with `fd`, hence the rewind. Closes `fd`, so it
// can be read once.
std::string readAll(int fd) {
    ::lseek(fd, 0, SEEK_SET);
    std::string text;
    char buffer[65536];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    ::close(fd);
    return text;
}

// Runs in the forked child and never returns: 126 means the folder could not be entered, 127 that
// execv failed. _exit() skips the exit handlers and stdio buffers copied from the parent.
[[noreturn]] void execChild(const std::string& program, const std::vector<std::string>& args,
                            const std::string& workingDirectory) {
    if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

}  // namespace

ChildResult runChildAndSignal(const std::string& program, const std::vector<std::string>& args,
                              int signal, const std::string& workingDirectory) {
    const int in = temporaryFile({});
    const int err = temporaryFile({});
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in, 0);
        ::dup2(out[1], 1);
        ::dup2(err, 2);
        ::close(out[0]);
        execChild(program, args, workingDirectory);
    }
    ::close(in);
    ::close(out[1]);
    ChildResult result;
    bool signalled = false;
    char buffer[4096];
    // This ends when the last write end is closed, so the parent must have closed its own out[1]
    // first.
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        result.out.append(buffer, static_cast<std::size_t>(got));
        // Searches all the output so far, since a line may arrive in several reads.
        if (!signalled && result.out.find('\n') != std::string::npos) {
            ::kill(pid, signal);
            signalled = true;
        }
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = readAll(err);
    return result;
}

ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& input,
                     const std::map<std::string, std::string>& environment,
                     const std::string& workingDirectory) {
    const int in = temporaryFile(input);
    const int out = temporaryFile({});
    const int err = temporaryFile({});
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0) ::_exit(126);
        // Added to the inherited environment, replacing values of the same name.
        for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(in);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ChildResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readAll(out);
    result.err = readAll(err);
    return result;
}

}  // namespace zunvelo::testing
