#pragma once
// The game's sound on the null device for a game-level test: banks with every effect (and,
// when asked, every piece of music) written into a content folder put first in the search
// paths, the AudioManager started on them, and every sound started recorded. (Stand-in sheet
// frames for the same fixtures: StandInFrames.h.)
#include <string>
#include <vector>

namespace testsupport {

struct HeardSound {
    std::string event;  // without "event:/"
    float volume;
    // "event@0.5": the name and the volume's first three characters.
    std::string text() const;
};

class GameSound {
public:
    // Writes the banks under `contentDir`/sound and starts the AudioManager on them.
    void start(const std::string& contentDir, bool withMusic);
    // Stops recording (the runtime options' audio log is cleared).
    void stop();

    // The sounds started since the last call.
    std::vector<HeardSound> take();

    std::vector<HeardSound> heard;
    // Every line of the sound runtime's log (starts, bus volumes and stops), as the program's
    // --audio-log writes them, at frame 0.
    std::vector<std::string> logLines;

private:
    size_t taken_ = 0;
};

}  // namespace testsupport
