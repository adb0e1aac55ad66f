#pragma once
// The software mixer: a fixed pool of voices summed into float frames.
//
// The main thread starts, stops and levels voices; the output device's thread (or the
// null device, on the main thread) calls render(). Both sides share one mutex, which the
// main thread only holds for a few field writes, and render() never allocates: every
// voice and bus exists from construction, and sample data stays owned by the banks,
// which stop their voices before they free it.
#include <cstdint>
#include <mutex>
#include <vector>

#include "audio/Wav.h"

namespace audio {

struct VoiceId {
    int index = -1;
    uint32_t generation = 0;
    bool valid() const { return index >= 0; }
};

class Mixer {
public:
    static constexpr int kMaxBuses = 16;
    // A stop that is allowed to fade out takes this long.
    static constexpr float kFadeOutSeconds = 0.05f;

    explicit Mixer(int voiceCount);

    // The format render() writes: frames per second and interleaved channels (1 or 2).
    void setOutputFormat(int sampleRate, int channels);
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

    // Starts `pcm` on `bus`; an invalid id when every voice is busy. `pcm` must outlive
    // the voice (stopAllUsing() ends the voices of data about to be freed).
    VoiceId start(const PcmData* pcm, int bus, float volume, bool loop);
    void setVolume(VoiceId voice, float volume);
    void stop(VoiceId voice, bool allowFadeOut);
    bool isPlaying(VoiceId voice) const;
    void stopBus(int bus, bool allowFadeOut);
    void stopAllUsing(const PcmData* pcm);

    void setBusVolume(int bus, float volume);
    float busVolume(int bus) const;

    // While suspended render() writes silence and no voice advances.
    void setSuspended(bool suspended);
    bool suspended() const;

    // Voices playing now (fading ones included).
    int playingCount() const;

    // Mixes `frames` frames into `out` (frames * channels() floats), replacing its contents.
    void render(float* out, int frames);
    // Moves every voice on by `frames` frames as render() would, without computing samples:
    // positions, fades and the ends of voices come out the same, for a device nobody hears.
    void advance(int frames);

private:
    struct Voice {
        bool active = false;
        uint32_t generation = 0;
        const PcmData* pcm = nullptr;
        uint64_t position = 0;  // source frame, 32.32 fixed point
        uint64_t step = 0;
        int bus = 0;
        float volume = 1.0f;
        float gain = 0.0f;  // level reached at the end of the last render
        bool loop = false;
        bool fading = false;
        int fadeLeft = 0;
        int fadeTotal = 0;
    };

    Voice* find(VoiceId voice);
    const Voice* find(VoiceId voice) const;
    uint64_t stepFor(const PcmData* pcm) const;
    void beginStop(Voice& v, bool allowFadeOut);
    void mixVoice(Voice& v, float* out, int frames);
    void advanceVoice(Voice& v, int frames);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    float busVolume_[kMaxBuses];
    int sampleRate_ = 44100;
    int channels_ = 2;
    bool suspended_ = false;
};

}  // namespace audio
