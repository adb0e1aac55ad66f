/*
 * Turns runtime audio events into text, one line per entry. The writer asks for the frame number
 * when an entry arrives, formats the entry and flushes the line, so the log is current even if the
 * program stops abruptly.
 */
#include "audio/AudioLog.h"

#include <cstdio>
#include <ostream>

namespace audio {

std::string formatAudioLogLine(long long frame, const AudioLogEntry& e) {
    char volume[32];
    std::snprintf(volume, sizeof volume, "%.2f", double(e.volume));
    std::string line = std::to_string(frame) + ' ';
    switch (e.kind) {
        case AudioLogEntry::Kind::InstanceStarted:
            return line + "start " + e.event + ' ' + e.bus + ' ' + volume;
        case AudioLogEntry::Kind::BusVolume:
            return line + "volume " + e.bus + ' ' + volume;
        case AudioLogEntry::Kind::BusStopAll:
            return line + "stop " + e.bus;
        case AudioLogEntry::Kind::MixerSuspended:
            return line + "suspend";
        case AudioLogEntry::Kind::MixerResumed:
            return line + "resume";
    }
    return line + "unknown";
}

AudioLogSink makeAudioLogWriter(std::ostream& out, std::function<long long()> frame) {
    return [&out, frame = std::move(frame)](const AudioLogEntry& entry) {
        // An empty `frame` function is allowed and stamps the lines with frame 0.
        out << formatAudioLogLine(frame ? frame() : 0, entry) << std::endl;
    };
}

}  // namespace audio
