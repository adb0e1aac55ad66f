/*
 * Drives the mixer without sound hardware: each update() moves it on by a fixed number of frames.
 * open() must come first, since it sets the format and sizes the buffer; before that, after
 * close() or while paused, update() does nothing.
 */
#include <algorithm>
#include <cmath>

#include "audio/Mixer.h"
#include "audio/OutputDevice.h"

namespace audio {

NullDevice::NullDevice(int updatesPerSecond, bool mixes)
    : updatesPerSecond_(std::max(updatesPerSecond, 1)), mixes_(mixes) {}

Result NullDevice::open(Mixer* mixer, int sampleRate, int channels, std::string* error) {
    if (!mixer) return Result::ErrInvalidParam;
    mixer_ = mixer;
    mixer->setOutputFormat(sampleRate, channels);
    // Uses the rate the mixer settled on, which may differ from the request; 44100 Hz at 60
    // updates gives 735 frames.
    framesPerUpdate_ = std::max(1, mixer->sampleRate() / updatesPerSecond_);
    buffer_.reset(new float[size_t(framesPerUpdate_) * size_t(mixer->channels())]);
    return Result::Ok;
}

void NullDevice::close() {
    mixer_ = nullptr;
    buffer_.reset();
}

void NullDevice::update() {
    if (!mixer_ || paused_) return;
    if (!mixes_) {
        mixer_->advance(framesPerUpdate_);
        framesMixed_ += framesPerUpdate_;
        return;
    }
    mixer_->render(buffer_.get(), framesPerUpdate_);
    framesMixed_ += framesPerUpdate_;
    float peak = 0.0f;
    for (size_t i = 0, n = size_t(framesPerUpdate_) * size_t(mixer_->channels()); i < n; ++i)
        peak = std::max(peak, std::fabs(buffer_[i]));
    lastPeak_ = peak;
}

}  // namespace audio
