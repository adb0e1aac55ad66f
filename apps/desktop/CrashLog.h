#pragma once
// The desktop program's crash report: once installed, a fatal signal (segmentation fault, bus
// error, floating-point error, illegal instruction, abort) appends one "crash: signal N (NAME)"
// line and the stack's return addresses to crash.log in the given directory, then ends the
// process with the same signal. The game's ordinary log lines go to host-log.log instead (see
// DesktopHost), so crash.log holds crashes only.
#include <string>

namespace desktop {

constexpr const char* kCrashLogFile = "crash.log";

// Installs the handlers; `directory` ends with '/' (the writable directory). A later call
// replaces the directory.
void installCrashLog(const std::string& directory);

}  // namespace desktop
