#pragma once
// The engine's log channel: printf-style lines, written to standard error unless a sink is
// installed (tests install one to check that a fault was reported).
#include <functional>
#include <string>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
// Replaces where log lines go; an empty sink restores standard error.
void setLogSink(LogSink sink);

}  // namespace engine
