#pragma once
// The engine's own log channel: low-level messages from engine code, one line each, on
// stderr with the prefix "[engine] ". Tests may install a sink to read what was logged.
#include <functional>
#include <string>

namespace engine {

// printf-style; the line ends by itself (a trailing newline in fmt is dropped).
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The same for text that is already formatted.
void logMessage(const std::string& message);

using LogSink = std::function<void(const std::string& line)>;
// Replaces where log lines go (null: back to stderr); returns the previous sink.
LogSink setLogSink(LogSink sink);

}  // namespace engine
