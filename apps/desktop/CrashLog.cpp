#include "apps/desktop/CrashLog.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace desktop {

namespace {

// Filled before any handler runs: the handler itself may only make async-signal-safe calls.
char g_path[4096];

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void writeText(int fd, const char* text) {
    for (size_t left = std::strlen(text); left > 0;) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

void onFatalSignal(int number) {
    // The player's alone, like every log the game keeps.
    const int fd = ::open(g_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char digits[12];
        int at = sizeof digits - 1;
        digits[at] = '\0';
        unsigned value = static_cast<unsigned>(number);
        do {
            digits[--at] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value && at > 0);
        writeText(fd, "crash: signal ");
        writeText(fd, digits + at);
        writeText(fd, " (");
        const char* name = sigabbrev_np(number);
        writeText(fd, name ? name : "?");
        writeText(fd, ")\n");
        void* frames[64];
        const int depth = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, depth, fd);
        ::close(fd);
    }
    // The default action ends the process with the signal, as without the handler.
    ::signal(number, SIG_DFL);
    ::raise(number);
}

}  // namespace

void installCrashLog(const std::string& directory) {
    const std::string path = directory + kCrashLogFile;
    if (path.size() >= sizeof g_path) return;
    std::memcpy(g_path, path.c_str(), path.size() + 1);
    // backtrace() loads its unwinder on first use; that must not happen inside the handler.
    void* warmUp[1];
    ::backtrace(warmUp, 1);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int number : kSignals) ::sigaction(number, &action, nullptr);
}

}  // namespace desktop
