#pragma once
// Sound synthesis for the generator: oscillators, envelopes, noise and filters over
// mono float buffers at 44.1 kHz. Everything is deterministic (seeded noise), so the
// banks come out byte-identical on every build.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

enum class Wave { Sine, Triangle, Square, Saw, Pulse25 };

// One sample of `wave` at `phase` (in cycles).
float oscillator(Wave wave, double phase);

// White noise from a fixed seed.
class Noise {
public:
    explicit Noise(uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1) {}
    float next();                       // -1..1
    float uniform(float lo, float hi);  // lo..hi
private:
    uint32_t state_;
};

// Attack, decay, sustain level, release; the note is held for `hold` seconds and then
// released, so the sound lasts hold + release.
struct Adsr {
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    float at(double t, double hold) const;
};

// A filter of the usual biquad form (RBJ cookbook coefficients).
class Biquad {
public:
    static Biquad lowpass(double freq, double q = 0.707);
    static Biquad highpass(double freq, double q = 0.707);
    static Biquad bandpass(double freq, double q);
    float process(float x);
    void setLowpass(double freq, double q = 0.707);

private:
    void set(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

inline size_t samplesFor(double seconds) { return size_t(seconds * kRate + 0.5); }
double midiToHz(double note);

// A tone whose pitch glides exponentially from f0 to f1 over its length, shaped by `env`.
Buffer tone(Wave wave, double f0, double f1, double seconds, const Adsr& env, float gain = 1.0f);

// Adds `src` into `dst` starting at `atSeconds`, growing `dst` when needed.
void mixInto(Buffer& dst, const Buffer& src, double atSeconds, float gain = 1.0f);

// An exponential decay from 1 with time constant `tau` seconds.
float decay(double t, double tau);

// Scales so the loudest sample is `peak`.
void normalize(Buffer& b, float peak);

// Gentle saturation that keeps peaks under 1.
void softClip(Buffer& b, float drive);

}  // namespace soundgen
