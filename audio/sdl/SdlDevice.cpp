/*
 * Plays the mixer's output through SDL2. open() starts the audio subsystem, opens a device and
 * hands its actual format to the mixer; from then on SDL's thread calls callback(), which fills
 * each buffer from Mixer::render. That thread reads mixer_, so it is set before the device opens
 * and cleared only after the device has closed.
 */
#include "audio/sdl/SdlDevice.h"

#include <SDL2/SDL.h>

#ifdef PIGFARM_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include "audio/Mixer.h"
#include "audio/OutputDevice.h"

namespace audio {

namespace {

#ifdef PIGFARM_HAVE_ALSA
// ALSA prints its own complaints to stderr when a machine has no sound card; we report
// the failure once ourselves, so its lines are dropped.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

class SdlDevice : public OutputDevice {
public:
    ~SdlDevice() override { close(); }
    const char* name() const override { return "sdl"; }

    Result open(Mixer* mixer, int sampleRate, int channels, std::string* error) override {
        if (!mixer) return Result::ErrInvalidParam;
#ifdef PIGFARM_HAVE_ALSA
        snd_lib_error_set_handler(quietAlsa);
#endif
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (error) *error = SDL_GetError();
            return Result::ErrOutputInit;
        }
        // Recorded at once, so that close() undoes the init even when opening the device fails
        // below.
        subsystem_ = true;
        SDL_AudioSpec want;
        SDL_zero(want);
        want.freq = sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = Uint8(channels == 1 ? 1 : 2);
        want.samples = 1024;
        want.callback = &SdlDevice::callback;
        want.userdata = this;
        SDL_AudioSpec have;
        mixer_ = mixer;
        // Only the rate may differ from the request; SDL converts the sample format and channel
        // count itself, so the callback can count on floats.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            if (error) *error = SDL_GetError();
            close();
            return Result::ErrOutputInit;
        }
        // SDL opens a device paused, so the mixer learns the real rate before the first callback
        // asks for sound.
        mixer->setOutputFormat(have.freq, have.channels);
        SDL_PauseAudioDevice(device_, 0);
        return Result::Ok;
    }

    // Also cleans up after a failed open() and may be called twice, since the flags guard each SDL
    // call. SDL_CloseAudioDevice waits for a running callback, so mixer_ is not cleared under it.
    void close() override {
        if (device_) SDL_CloseAudioDevice(device_);
        device_ = 0;
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        mixer_ = nullptr;
    }

    void setPaused(bool paused) override {
        if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    }

    void update() override {}

private:
    // Runs on SDL's audio thread: no allocation, only the mixer's short lock.
    static void callback(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<SdlDevice*>(user);
        // For stereo, 8192 bytes are 2048 floats and so 1024 frames.
        int frames = bytes / int(sizeof(float)) / self->mixer_->channels();
        self->mixer_->render(reinterpret_cast<float*>(stream), frames);
    }

    Mixer* mixer_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
};

}  // namespace

std::unique_ptr<OutputDevice> makeSdlDevice() { return std::make_unique<SdlDevice>(); }

void useSdlAudio() { setSoundDeviceMaker(makeSdlDevice); }

}  // namespace audio
