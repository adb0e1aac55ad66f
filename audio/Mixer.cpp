/*
 * Mixes a fixed pool of voices into float frames. start() claims a free voice and hands out an id,
 * control calls change that voice's fields under the mutex, and render() or advance() then moves
 * the active voices on. Volume changes only set a target, which the next render() approaches
 * gradually through each voice's `gain`. Positions are 32.32 fixed point, so sounds of any sample
 * rate are resampled while they play. The private helpers do not lock; their callers must already
 * hold the mutex.
 */
#include "audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {
constexpr float kSampleScale = 1.0f / 32768.0f;
}

// The pool has at least one voice, and its size stays fixed afterwards.
Mixer::Mixer(int voiceCount) : voices_(size_t(std::max(voiceCount, 1))) {
    std::fill(std::begin(busVolume_), std::end(busVolume_), 1.0f);
}

void Mixer::setOutputFormat(int sampleRate, int channels) {
    std::lock_guard<std::mutex> lock(mutex_);
    sampleRate_ = std::max(sampleRate, 1000);
    channels_ = channels == 1 ? 1 : 2;
    // The step depends on the output rate, so voices already playing need a new one to keep their
    // pitch.
    for (Voice& v : voices_)
        if (v.active) v.step = stepFor(v.pcm);
}

// Source frames per output frame in 32.32 fixed point: a 22050 Hz sound on a 44100 Hz output gives
// 2^31, half a frame per step.
uint64_t Mixer::stepFor(const PcmData* pcm) const { return (uint64_t(pcm->sampleRate) << 32) / uint64_t(sampleRate_); }

Mixer::Voice* Mixer::find(VoiceId id) {
    if (id.index < 0 || size_t(id.index) >= voices_.size()) return nullptr;
    Voice& v = voices_[size_t(id.index)];
    // The generation check rejects an old id whose slot has since been given to another sound, so
    // a late stop() cannot hit the wrong voice.
    return v.active && v.generation == id.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const { return const_cast<Mixer*>(this)->find(id); }

VoiceId Mixer::start(const PcmData* pcm, int bus, float volume, bool loop) {
    if (!pcm || pcm->frames() == 0 || bus < 0 || bus >= kMaxBuses) return {};
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (v.active) continue;
        // The count is saved before the slot is reset and goes up by one per start, which makes
        // every earlier id for this slot stale.
        uint32_t generation = v.generation + 1;
        v = Voice();
        v.active = true;
        v.generation = generation;
        v.pcm = pcm;
        v.step = stepFor(pcm);
        v.bus = bus;
        v.volume = std::max(volume, 0.0f);
        // Gain begins at the target, so a new sound starts at full level instead of ramping up
        // from zero.
        v.gain = v.volume * busVolume_[bus];
        v.loop = loop;
        return {int(i), generation};
    }
    return {};
}

void Mixer::setVolume(VoiceId id, float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = find(id)) v->volume = std::max(volume, 0.0f);
}

void Mixer::beginStop(Voice& v, bool allowFadeOut) {
    if (!allowFadeOut) {
        v.active = false;
        return;
    }
    // A second stop during a fade must not restart it, or repeated calls would keep the voice
    // alive.
    if (v.fading) return;
    v.fading = true;
    // At 44100 Hz this is 2205 frames. The minimum of 1 keeps the division by fadeTotal in
    // mixVoice() valid.
    v.fadeTotal = std::max(1, int(kFadeOutSeconds * float(sampleRate_)));
    v.fadeLeft = v.fadeTotal;
}

void Mixer::stop(VoiceId id, bool allowFadeOut) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = find(id)) beginStop(*v, allowFadeOut);
}

bool Mixer::isPlaying(VoiceId id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return find(id) != nullptr;
}

void Mixer::stopBus(int bus, bool allowFadeOut) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_)
        if (v.active && v.bus == bus) beginStop(v, allowFadeOut);
}

// There is no fade here: the caller is about to free the data, so no voice may read it after this
// returns.
void Mixer::stopAllUsing(const PcmData* pcm) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_)
        if (v.active && v.pcm == pcm) v.active = false;
}

void Mixer::setBusVolume(int bus, float volume) {
    if (bus < 0 || bus >= kMaxBuses) return;
    std::lock_guard<std::mutex> lock(mutex_);
    busVolume_[bus] = std::max(volume, 0.0f);
}

float Mixer::busVolume(int bus) const {
    if (bus < 0 || bus >= kMaxBuses) return 0.0f;
    std::lock_guard<std::mutex> lock(mutex_);
    return busVolume_[bus];
}

void Mixer::setSuspended(bool suspended) {
    std::lock_guard<std::mutex> lock(mutex_);
    suspended_ = suspended;
}

bool Mixer::suspended() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return suspended_;
}

int Mixer::playingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const Voice& v : voices_) n += v.active ? 1 : 0;
    return n;
}

void Mixer::render(float* out, int frames) {
    if (frames <= 0) return;
    // Silence is written before the suspended check, so a suspended mixer still gives the device a
    // defined buffer; it is also the zero base the voices add to.
    std::fill(out, out + size_t(frames) * size_t(channels_), 0.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    if (suspended_) return;
    for (Voice& v : voices_)
        if (v.active) mixVoice(v, out, frames);
    // Clamping follows the full sum, so loud voices can still cancel each other before the limit
    // applies.
    for (size_t i = 0, n = size_t(frames) * size_t(channels_); i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Adds one voice with linear interpolation between source frames. The level moves from
// where the last buffer left it to the new target across this buffer, so volume changes
// and bus changes do not click.
void Mixer::mixVoice(Voice& v, float* out, int frames) {
    const PcmData& pcm = *v.pcm;
    const int16_t* s = pcm.samples.data();
    const uint64_t length = pcm.frames();
    const int srcChannels = pcm.channels;
    const float target = v.volume * busVolume_[v.bus];
    // The ramp divides by `frames`, which render() has checked to be positive. Going from 1 to 0
    // over 4 frames uses 1, 0.75, 0.5 and 0.25, and the next buffer starts at 0.
    const float gainStep = (target - v.gain) / float(frames);
    float gain = v.gain;
    for (int f = 0; f < frames; ++f) {
        uint64_t index = v.position >> 32;
        if (index >= length) {
            if (!v.loop) {
                v.active = false;
                return;
            }
            // Subtracting the length instead of resetting to 0 keeps the fraction of a frame by
            // which the step overshot, so the loop stays in time.
            v.position -= length << 32;
            index = v.position >> 32;
        }
        // The last frame blends towards frame 0 when looping, which avoids a click at the seam;
        // otherwise it blends with itself so that nothing past the end is read.
        uint64_t next = index + 1 < length ? index + 1 : (v.loop ? 0 : index);
        // The low 32 bits are the way to the next frame: position 2.25 takes a quarter of the
        // difference between frames 2 and 3.
        float frac = float(v.position & 0xffffffffu) * (1.0f / 4294967296.0f);
        float level = gain * kSampleScale;
        if (v.fading) {
            if (v.fadeLeft <= 0) {
                v.active = false;
                return;
            }
            // The fade multiplies the volume ramp, running from 1 on its first frame down to
            // 1/fadeTotal on its last.
            level *= float(v.fadeLeft) / float(v.fadeTotal);
            --v.fadeLeft;
        }
        float left, right;
        if (srcChannels == 1) {
            left = right = float(s[index]) + (float(s[next]) - float(s[index])) * frac;
        } else {
            left = float(s[2 * index]) + (float(s[2 * next]) - float(s[2 * index])) * frac;
            right = float(s[2 * index + 1]) + (float(s[2 * next + 1]) - float(s[2 * index + 1])) * frac;
        }
        if (channels_ == 1) {
            out[f] += 0.5f * (left + right) * level;
        } else {
            out[2 * f] += left * level;
            out[2 * f + 1] += right * level;
        }
        gain += gainStep;
        v.position += v.step;
    }
    // Storing the exact target drops the rounding error that the repeated additions built up.
    v.gain = target;
}

void Mixer::advance(int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (suspended_) return;
    for (Voice& v : voices_)
        if (v.active) advanceVoice(v, frames);
}

// The closed form of mixVoice's walk: a voice that is not looping ends on the first frame that
// finds its position past the end, a fading one on the first frame with no fade left; a looping
// one wraps by its length at the start of each frame (a step is shorter than the sound), so its
// position before the last step is the walk modulo the length.
void Mixer::advanceVoice(Voice& v, int frames) {
    const uint64_t end = v.pcm->frames() << 32;
    // Both values serve as divisors below, so zero has to be handled before them.
    if (end == 0 || v.step == 0) {
        v.active = v.active && v.loop && end != 0;
        return;
    }
    const uint64_t count = static_cast<uint64_t>(frames);
    if (!v.loop) {
        // Rounds up to the number of frames that still find the position inside the sound: 3
        // source frames left at 1.5 per step give 2. When `left` equals `count` the voice stays
        // active and ends on the next call, as in mixVoice().
        const uint64_t left = v.position >= end ? 0 : (end - v.position + v.step - 1) / v.step;
        if (left < count) {
            v.active = false;
            return;
        }
    }
    if (v.fading) {
        if (v.fadeLeft < frames) {
            v.active = false;
            return;
        }
        v.fadeLeft -= frames;
    }
    if (v.loop) {
        // With a 10-frame loop, position 8, step 1 and 5 frames, the last frame plays at (8 + 4) %
        // 10 = 2 and the position ends at 3. The final step stays unwrapped, as mixVoice() leaves
        // it.
        const uint64_t at = (v.position + (count - 1) * v.step) % end;
        v.position = at + v.step;
    } else {
        v.position += count * v.step;
    }
    v.gain = v.volume * busVolume_[v.bus];
}

}  // namespace audio
