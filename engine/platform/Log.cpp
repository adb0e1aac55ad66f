/*
 * Formats log text and hands it, without trailing line breaks, to the installed sink, or to stderr
 * when there is none. log() builds the text and logMessage() delivers it under the lock that
 * setLogSink() also takes, so a sink is not replaced while it runs.
 */
#include "engine/platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

}  // namespace

void logMessage(const std::string& message) {
    std::string line = message;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // Worker threads log too; one lock keeps lines whole.
    std::lock_guard<std::mutex> lock(logMutex());
    if (currentSink()) {
        // The sink runs with the non-recursive lock held, so it must not log or change the sink
        // itself.
        currentSink()(line);
        return;
    }
    std::fprintf(stderr, "[engine] %s\n", line.c_str());
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    // This pass only measures, and it uses up the copy because an argument list can be walked only
    // once.
    int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    logMessage(text);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(logMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace engine
