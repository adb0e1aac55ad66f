#pragma once
// What the runtime reports while it plays: every event instance started and every bus
// change, so a headless run can show which sounds played in which order.
#include <functional>
#include <iosfwd>
#include <string>

namespace audio {

struct AudioLogEntry {
    enum class Kind {
        InstanceStarted,  // event, bus, volume (the instance's own volume)
        BusVolume,        // bus, volume
        BusStopAll,       // bus
        MixerSuspended,
        MixerResumed,
    };
    Kind kind = Kind::InstanceStarted;
    std::string event;
    std::string bus;
    float volume = 0.0f;
};

using AudioLogSink = std::function<void(const AudioLogEntry&)>;

// One line of the audio log, without the newline:
//   "<frame> start <event> <bus> <volume>", "<frame> volume <bus> <volume>",
//   "<frame> stop <bus>", "<frame> suspend", "<frame> resume"; volumes with two decimals.
std::string formatAudioLogLine(long long frame, const AudioLogEntry& entry);

// A sink writing formatted lines to `out` (which must outlive the sink), each stamped
// with the frame `frame` returns at that moment, flushed line by line.
AudioLogSink makeAudioLogWriter(std::ostream& out, std::function<long long()> frame);

}  // namespace audio
