#pragma once
// Where mixed sound goes. Two backends: SDL2 audio (its own target, audio/sdl), which calls
// the mixer from its own thread, and the null device, which mixes one frame's worth of sound on every system
// update so headless runs still advance time, end effects and count channels.
#include <functional>
#include <memory>
#include <string>

#include "audio/Result.h"

namespace audio {

class Mixer;

enum class Backend {
    Automatic,  // SDL2 audio unless SDL_AUDIODRIVER=dummy; the null device when that fails
    Sdl,        // SDL2 audio, the null device when it fails
    Null,       // never touch a sound device
};

using DiagnosticSink = std::function<void(const std::string& message)>;

class OutputDevice {
public:
    virtual ~OutputDevice() = default;
    virtual const char* name() const = 0;
    // Opens for `mixer` asking for a format; the device may pick another (see the mixer's
    // output format after a successful open).
    virtual Result open(Mixer* mixer, int sampleRate, int channels, std::string* error) = 0;
    virtual void close() = 0;
    virtual void setPaused(bool paused) = 0;
    // Once per system update on the main thread.
    virtual void update() = 0;
};

// The null device: mixes `sampleRate / updatesPerSecond` frames per update.
class NullDevice : public OutputDevice {
public:
    // `mixes` false: each update moves the voices on without mixing (no peak to measure), for
    // long headless runs where nobody listens.
    explicit NullDevice(int updatesPerSecond = 60, bool mixes = true);
    const char* name() const override { return "null"; }
    Result open(Mixer* mixer, int sampleRate, int channels, std::string* error) override;
    void close() override;
    void setPaused(bool paused) override { paused_ = paused; }
    void update() override;

    // Frames mixed so far, and the loudest sample of the last update (0 when silent).
    long long framesMixed() const { return framesMixed_; }
    float lastPeak() const { return lastPeak_; }

private:
    int updatesPerSecond_;
    bool mixes_;
    Mixer* mixer_ = nullptr;
    std::unique_ptr<float[]> buffer_;
    int framesPerUpdate_ = 0;
    bool paused_ = false;
    long long framesMixed_ = 0;
    float lastPeak_ = 0.0f;
};

// Makes the program's sound device: a program that links the SDL2 device installs it with
// audio::useSdlAudio() (audio/sdl/SdlDevice.h). Without one every backend plays on the null
// device.
using DeviceMaker = std::function<std::unique_ptr<OutputDevice>()>;
void setSoundDeviceMaker(DeviceMaker maker);

// Opens the device `backend` asks for on `mixer`. When SDL audio cannot be opened (or the
// program has none and Sdl was asked for), one line goes to `diagnostics` and a null device
// that does not mix (nobody hears it) is used instead; the result is never null.
std::unique_ptr<OutputDevice> openOutputDevice(Backend backend, Mixer* mixer, int sampleRate, int channels,
                                               const DiagnosticSink& diagnostics);

}  // namespace audio
