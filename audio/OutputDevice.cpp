#include "audio/OutputDevice.h"

#include <cstdlib>
#include <cstring>

namespace audio {

namespace {

DeviceMaker& deviceMaker() {
    static DeviceMaker maker;
    return maker;
}

}  // namespace

void setSoundDeviceMaker(DeviceMaker maker) { deviceMaker() = std::move(maker); }

std::unique_ptr<OutputDevice> openOutputDevice(Backend backend, Mixer* mixer, int sampleRate, int channels,
                                               const DiagnosticSink& diagnostics) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    bool wantSdl = backend == Backend::Sdl ||
                   (backend == Backend::Automatic && !(driver && std::strcmp(driver, "dummy") == 0));
    if (wantSdl && deviceMaker()) {
        std::unique_ptr<OutputDevice> sdl = deviceMaker()();
        std::string error;
        if (sdl->open(mixer, sampleRate, channels, &error) == Result::Ok) return sdl;
        if (diagnostics) diagnostics("audio: no sound device (" + error + "); playing on the null device");
    } else if (backend == Backend::Sdl && diagnostics) {
        diagnostics("audio: no sound device (this program has no SDL audio); playing on the null device");
    }
    // Nobody hears the stand-in for a missing device: it moves the voices on (their positions
    // and ends stay right) without mixing their samples.
    auto null = std::make_unique<NullDevice>(60, false);
    null->open(mixer, sampleRate, channels, nullptr);
    return null;
}

}  // namespace audio
