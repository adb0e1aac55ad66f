/*
 * Forks and execs a program with its output on a pipe, and keeps the pid and the pipe's read end
 * together in one movable owner. A pid_ above zero means a child still to be reaped; wait() and
 * being moved from set it to -1, so signal() and the destructor then leave that pid alone. The
 * pipe is separate from that: it can still be read after wait() and is closed by the destructor.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

namespace testsupport {

// A path that cannot be executed still gives a started child, since the fork succeeded; it shows
// up as exit code 127 from wait().
ChildProcess ChildProcess::start(const std::vector<std::string>& args, ChildOutput output) {
    ChildProcess child;
    if (args.empty()) return child;
    // Everything the child needs is made before the fork: after it, the child only execs.
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    // Close-on-exec keeps these descriptors out of the new program; the copies dup2 makes do not
    // carry the flag and stay open.
    if (::pipe2(fds, O_CLOEXEC) != 0) return child;
    const int devNull = output == ChildOutput::StdoutOnly ? ::open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(devNull >= 0 ? devNull : fds[1], STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (devNull >= 0) ::close(devNull);
    if (pid < 0) {
        ::close(fds[0]);
        return child;
    }
    child.pid_ = pid;
    child.out_ = ::fdopen(fds[0], "r");
    return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), out_(std::exchange(other.out_, nullptr)), status_(other.status_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        this->~ChildProcess();
        pid_ = std::exchange(other.pid_, -1);
        out_ = std::exchange(other.out_, nullptr);
        status_ = other.status_;
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        wait();
    }
    closeOutput();
}

std::string ChildProcess::readLine() {
    std::string line;
    if (!out_) return line;
    char buffer[1024];
    // fgets takes at most 1023 characters at a time, so a line of 1500 with its newline is
    // gathered as 1023 and then 477.
    while (std::fgets(buffer, sizeof buffer, out_)) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') break;
    }
    return line;
}

std::string ChildProcess::readAll() {
    std::string text;
    if (!out_) return text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out_)) > 0) text.append(buffer, n);
    return text;
}

void ChildProcess::signal(int number) {
    if (pid_ > 0) ::kill(pid_, number);
}

int ChildProcess::wait() {
    if (pid_ <= 0) return -1;
    // A signal handled by the test process can interrupt the wait, which is then simply repeated.
    while (::waitpid(pid_, &status_, 0) < 0) {
        if (errno != EINTR) {
            status_ = -1;
            break;
        }
    }
    // From here started() is false and a second wait() returns -1, while status_ stays for
    // waitStatus().
    pid_ = -1;
    return status_ >= 0 && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

void ChildProcess::closeOutput() {
    if (out_) std::fclose(out_);
    out_ = nullptr;
}

ProgramRun runProgram(const std::vector<std::string>& args, ChildOutput output) {
    ProgramRun run;
    ChildProcess child = ChildProcess::start(args, output);
    if (!child.started()) return run;
    // Read before waiting: a child with more output than the pipe holds would block on its write
    // and never exit.
    run.output = child.readAll();
    run.status = child.wait();
    return run;
}

ProgramRun runShell(const std::string& command, ChildOutput output) {
    return runProgram({"/bin/sh", "-c", command}, output);
}

}  // namespace testsupport
