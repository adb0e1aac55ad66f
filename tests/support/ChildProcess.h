#pragma once
// Runs another program for a test: the game, the save tool, the dev server, a test's own
// helper. The child's output comes back on a pipe; nothing goes through a shell unless the
// test asks for one (runShell). A child still running when its ChildProcess goes is killed
// and reaped, so a failed assertion leaves no process behind.
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

enum class ChildOutput {
    Merged,      // standard output and standard error on the pipe
    StdoutOnly,  // standard output on the pipe, standard error dropped
};

class ChildProcess {
public:
    // Starts args[0] (a path) with `args`; started() is false when it could not be.
    static ChildProcess start(const std::vector<std::string>& args, ChildOutput output = ChildOutput::Merged);

    ChildProcess() = default;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The read end of the child's output; null once closed.
    FILE* output() const { return out_; }
    // One line with its newline; empty at the end of the output.
    std::string readLine();
    // Everything up to the end of the output.
    std::string readAll();
    void signal(int number);
    // Waits for the child to end; its exit code, or -1 when a signal ended it.
    int wait();
    // The raw wait status of the last wait() (for WIFSIGNALED and WTERMSIG).
    int waitStatus() const { return status_; }

private:
    void closeOutput();

    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    int status_ = 0;
};

// A finished run: the exit code (-1 when it did not start or a signal ended it) and output.
struct ProgramRun {
    int status = -1;
    std::string output;
};

// Runs a program to its end.
ProgramRun runProgram(const std::vector<std::string>& args, ChildOutput output = ChildOutput::Merged);
// Runs a command line through /bin/sh to its end (for tests that need `cd`, an environment
// variable or quoting).
ProgramRun runShell(const std::string& command, ChildOutput output = ChildOutput::Merged);

}  // namespace testsupport
