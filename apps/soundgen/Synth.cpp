/*
 * Builds mono float sounds sample by sample. tone() multiplies an oscillator by an envelope,
 * mixInto() layers buffers at given times, and normalize() and softClip() reshape a whole buffer
 * in place. Noise and Biquad keep state between calls, so their samples must be drawn in playing
 * order, and one object should serve one continuous signal. oscillator() and Adsr::at() keep no
 * state and can be asked about any moment.
 */
#include "apps/soundgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

float oscillator(Wave wave, double phase) {
    double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return float(std::sin(2.0 * kPi * p));
        case Wave::Triangle:
            return float(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Wave::Square:
            return p < 0.5 ? 1.0f : -1.0f;
        case Wave::Pulse25:
            return p < 0.25 ? 1.0f : -1.0f;
        case Wave::Saw:
            return float(2.0 * p - 1.0);
    }
    return 0.0f;
}

float Noise::next() {
    // The three shifts are a xorshift step, which never turns a nonzero state into zero; a zero
    // state would stay zero forever, hence the constructor's replacement of seed 0.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return float(state_) / 2147483648.0f - 1.0f;
}

float Noise::uniform(float lo, float hi) { return lo + (hi - lo) * (next() * 0.5f + 0.5f); }

float Adsr::at(double t, double hold) const {
    if (t < 0) return 0.0f;
    auto held = [&](double u) -> double {
        if (u < attack) return attack > 0 ? u / attack : 1.0;
        u -= attack;
        if (u < decay) return 1.0 - (1.0 - sustain) * (decay > 0 ? u / decay : 1.0);
        return sustain;
    };
    if (t < hold) return float(held(t));
    // Release starts from the level reached at `hold`, not from `sustain`. With attack 0.1 and
    // hold 0.05 the note fades from 0.5, so a short note does not jump.
    double level = held(hold);
    double r = t - hold;
    if (r >= release) return 0.0f;
    return float(level * (1.0 - r / release));
}

Biquad Biquad::lowpass(double freq, double q) {
    Biquad f;
    f.setLowpass(freq, q);
    return f;
}

void Biquad::setLowpass(double freq, double q) {
    // The cutoff is capped at 0.45 of the sample rate, just below the Nyquist limit.
    double w = 2 * kPi * std::min(freq, kRate * 0.45) / kRate, a = std::sin(w) / (2 * q), c = std::cos(w);
    set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
}

Biquad Biquad::highpass(double freq, double q) {
    Biquad f;
    double w = 2 * kPi * freq / kRate, a = std::sin(w) / (2 * q), c = std::cos(w);
    f.set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
    return f;
}

Biquad Biquad::bandpass(double freq, double q) {
    Biquad f;
    double w = 2 * kPi * freq / kRate, a = std::sin(w) / (2 * q), c = std::cos(w);
    f.set(a, 0, -a, 1 + a, -2 * c, 1 - a);
    return f;
}

// Dividing by a0 here saves process() a division per sample.
void Biquad::set(double b0, double b1, double b2, double a0, double a1, double a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

float Biquad::process(float x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return float(y);
}

double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

Buffer tone(Wave wave, double f0, double f1, double seconds, const Adsr& env, float gain) {
    size_t n = samplesFor(seconds + env.release);
    Buffer out(n);
    double phase = 0;
    double ratio = std::log(f1 / f0);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double f = f0 * std::exp(ratio * std::min(t / seconds, 1.0));
        out[i] = gain * env.at(t, seconds) * oscillator(wave, phase);
        // Phase is accumulated instead of computed as f * t, so the wave stays continuous while
        // the pitch glides.
        phase += f / kRate;
    }
    return out;
}

void mixInto(Buffer& dst, const Buffer& src, double atSeconds, float gain) {
    size_t start = samplesFor(std::max(atSeconds, 0.0));
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[start + i] += gain * src[i];
}

float decay(double t, double tau) { return float(std::exp(-t / tau)); }

void normalize(Buffer& b, float peak) {
    float m = 0;
    for (float s : b) m = std::max(m, std::fabs(s));
    if (m <= 0) return;
    for (float& s : b) s *= peak / m;
}

void softClip(Buffer& b, float drive) {
    float norm = std::tanh(drive);
    for (float& s : b) s = std::tanh(s * drive) / norm;
}

}  // namespace soundgen
