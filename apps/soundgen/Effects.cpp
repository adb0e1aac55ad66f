#include "apps/soundgen/Effects.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace soundgen {

namespace {

constexpr float kEffectPeak = 0.85f;

// A buffer of `seconds` filled by f(t).
Buffer render(double seconds, const std::function<float(double t)>& f) {
    Buffer out(samplesFor(seconds));
    for (size_t i = 0; i < out.size(); ++i) out[i] = f(double(i) / kRate);
    return out;
}

// Fades the last `seconds` to silence, so a sound cut to length ends without a click.
Buffer fadeTail(Buffer b, double seconds = 0.015) {
    size_t n = std::min(b.size(), samplesFor(seconds));
    for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= float(i) / float(n);
    return b;
}

// A bell-like strike: a few partials decaying at their own rates.
Buffer bell(double freq, double seconds, float gain = 1.0f) {
    const double partials[][3] = {{1.0, 1.0, 1.0}, {2.0, 0.5, 0.6}, {3.01, 0.25, 0.35}, {4.2, 0.12, 0.2}};
    return fadeTail(render(seconds, [&](double t) {
        double s = 0;
        for (const auto& p : partials) s += p[1] * std::sin(2 * kPi * freq * p[0] * t) * decay(t, seconds * p[2] * 0.4);
        return gain * float(s) * std::min(1.0f, float(t / 0.002));
    }));
}

// A burst of filtered noise.
Buffer noiseBurst(double seconds, Biquad filter, double tau, uint32_t seed, float gain = 1.0f) {
    Noise noise(seed);
    return fadeTail(render(seconds, [&](double t) { return gain * filter.process(noise.next()) * decay(t, tau); }),
                    std::min(0.01, seconds / 4));
}

// A voiced sound: a buzzy source at a gliding pitch through two formant filters, the way
// animal calls are shaped by the mouth. `pitch(t)` in Hz, `amp(t)` 0..1.
Buffer voice(double seconds, const std::function<double(double)>& pitch, const std::function<double(double)>& amp,
             double formant1, double formant2, float breath, uint32_t seed) {
    Noise noise(seed);
    Biquad f1 = Biquad::bandpass(formant1, 4.0), f2 = Biquad::bandpass(formant2, 6.0);
    Biquad low = Biquad::lowpass(4000);
    double phase = 0;
    return render(seconds, [&](double t) {
        phase += pitch(t) / kRate;
        float src =
                oscillator(Wave::Saw, phase) * 0.8f + oscillator(Wave::Pulse25, phase) * 0.3f + breath * noise.next();
        float shaped = f1.process(src) * 1.6f + f2.process(src) * 0.9f + 0.08f * src;
        return float(amp(t)) * low.process(shaped);
    });
}

// A rise-hold-fall shape over [start, start + length] with the given edge times.
double window(double t, double start, double length, double rise, double fall) {
    double u = t - start;
    if (u < 0 || u > length) return 0;
    if (u < rise) return u / rise;
    if (u > length - fall) return (length - u) / fall;
    return 1;
}

// ---- the effects -----------------------------------------------------------------------

// A hit: a low thump, a crack of noise and a metallic ring.
Buffer battle() {
    Buffer out = tone(Wave::Sine, 140, 45, 0.18, {0.001, 0.18, 0.0, 0.05});
    mixInto(out, noiseBurst(0.3, Biquad::lowpass(2500), 0.05, 11), 0.0, 0.9f);
    mixInto(out, noiseBurst(0.08, Biquad::highpass(3000), 0.015, 12), 0.0, 0.5f);
    Buffer ring = render(0.5, [](double t) {
        return float((std::sin(2 * kPi * 820 * t) + 0.7 * std::sin(2 * kPi * 1273 * t) +
                      0.5 * std::sin(2 * kPi * 1911 * t)) *
                     decay(t, 0.09) * 0.25);
    });
    mixInto(out, ring, 0.005);
    // A second, lighter blow.
    Buffer second = tone(Wave::Sine, 180, 60, 0.12, {0.001, 0.12, 0.0, 0.04});
    mixInto(second, noiseBurst(0.2, Biquad::lowpass(3000), 0.035, 13), 0.0, 0.7f);
    mixInto(out, second, 0.16, 0.7f);
    return out;
}

// A short, soft click for buttons.
Buffer button() {
    Buffer out = tone(Wave::Sine, 1250, 900, 0.045, {0.001, 0.045, 0.0, 0.02});
    mixInto(out, tone(Wave::Triangle, 2500, 1800, 0.02, {0.0005, 0.02, 0.0, 0.01}), 0.0, 0.3f);
    return out;
}

// The truck: an engine that revs up, pulls away and fades, with exhaust pops.
Buffer car() {
    const double length = 1.8;
    Noise noise(21);
    Biquad body = Biquad::lowpass(700, 1.2), rumble = Biquad::lowpass(250);
    double phase = 0;
    Buffer out = render(length, [&](double t) {
        // Firing rate: idle, a rev up, then cruising away.
        double rpm = t < 0.3 ? 28 : t < 0.9 ? 28 + 44 * (t - 0.3) / 0.6 : 72 - 10 * (t - 0.9) / 0.9;
        phase += rpm / kRate;
        double cycle = phase - std::floor(phase);
        float firing = float(std::exp(-cycle * 6.0));  // one combustion pulse per cycle
        float src = 0.7f * oscillator(Wave::Saw, phase * 0.5) + 0.9f * firing + 0.25f * noise.next() * firing;
        float level = float(window(t, 0, length, 0.05, 0.6));
        return level * (body.process(src) + 0.6f * rumble.process(noise.next() * firing));
    });
    for (double at : {0.95, 1.12, 1.3})
        mixInto(out, noiseBurst(0.05, Biquad::lowpass(900), 0.01, uint32_t(at * 100)), at, 0.6f);
    return out;
}

// A coin: two bright chimes a fourth apart, ringing out.
Buffer charin() {
    Buffer out = bell(987.77, 0.09, 0.8f);  // B5, cut short
    Buffer second = bell(1318.51, 0.7);     // E6
    mixInto(second, tone(Wave::Pulse25, 1318.51, 1318.51, 0.08, {0.001, 0.08, 0.0, 0.05}, 0.15f), 0.0);
    mixInto(out, second, 0.085);
    mixInto(out, bell(2637.0, 0.35, 0.25f), 0.09);  // a glint an octave up
    return out;
}

// Two barks: a rough voiced burst falling in pitch.
Buffer dog() {
    Buffer out;
    const double starts[] = {0.0, 0.28};
    for (int i = 0; i < 2; ++i) {
        double base = i == 0 ? 520 : 470;
        Buffer bark = voice(
                0.2, [&](double t) { return base * (1.0 - 0.45 * t / 0.2); },
                [](double t) { return window(t, 0, 0.2, 0.008, 0.12); }, 750, 1700, 0.45f, uint32_t(31 + i));
        mixInto(out, bark, starts[i]);
    }
    return out;
}

// The wolf: a growl, then two snapping bites.
Buffer eat00() {
    Noise jitter(41);
    double rough = 0;
    Buffer out = voice(
            0.6, [&](double t) { return 85 + 10 * std::sin(2 * kPi * 3 * t); },
            [&](double t) {
                rough = 0.97 * rough + 0.03 * std::fabs(jitter.next());
                return window(t, 0, 0.6, 0.08, 0.2) * (0.5 + 0.5 * std::sin(2 * kPi * 23 * t + rough * 6));
            },
            480, 1100, 0.35f, 42);
    // Driven hard: the growl gets rough and as loud as the bites that follow.
    normalize(out, 1.0f);
    softClip(out, 5.0f);
    normalize(out, 0.7f);
    for (double at : {0.55, 0.8}) {
        mixInto(out, noiseBurst(0.06, Biquad::highpass(1800), 0.012, uint32_t(at * 1000)), at, 0.5f);
        mixInto(out, tone(Wave::Sine, 160, 60, 0.06, {0.001, 0.06, 0.0, 0.03}), at, 0.6f);
    }
    return out;
}

// The dragon: a deep roar and a blast of fire.
Buffer eat01() {
    Buffer out = voice(
            0.8, [](double t) { return 150 - 60 * t / 0.8; }, [](double t) { return window(t, 0, 0.8, 0.1, 0.35); },
            650, 1400, 0.8f, 51);
    Noise noise(52);
    Biquad flame;
    Buffer fire = render(1.0, [&](double t) {
        double cutoff = t < 0.3 ? 400 + 9000 * t : std::max(600.0, 3100 - 2500 * (t - 0.3) / 0.7);
        flame.setLowpass(cutoff, 0.9);
        float crackle = noise.next() > 0.985f ? 1.5f : 0.0f;
        return float(window(t, 0, 1.0, 0.15, 0.5)) * (flame.process(noise.next()) + 0.3f * crackle);
    });
    mixInto(out, fire, 0.35, 0.9f);
    return out;
}

// The giant pig: a deep oink and three crunching bites.
Buffer eat02() {
    Buffer out = voice(
            0.45, [](double t) { return 70 + 40 * std::sin(kPi * t / 0.45); },
            [](double t) { return window(t, 0, 0.45, 0.03, 0.15) * (0.7 + 0.3 * std::sin(2 * kPi * 28 * t)); }, 350,
            900, 0.3f, 61);
    for (int i = 0; i < 3; ++i) {
        double at = 0.45 + 0.17 * i;
        mixInto(out, noiseBurst(0.1, Biquad::bandpass(1400 + 300 * i, 1.5), 0.025, uint32_t(62 + i)), at, 1.4f);
        mixInto(out, noiseBurst(0.05, Biquad::lowpass(300), 0.02, uint32_t(70 + i)), at, 0.8f);
    }
    return out;
}

// The UFO: a warbling tractor beam that sweeps up.
Buffer eat03() {
    const double length = 1.3;
    double phase = 0;
    return render(length, [&](double t) {
        double centre = 300 * std::pow(4.0, t / length);
        double f = centre + 0.25 * centre * std::sin(2 * kPi * 9 * t);
        phase += f / kRate;
        float ring = float(std::sin(2 * kPi * 37 * t));
        float s = oscillator(Wave::Sine, phase) * 0.8f + oscillator(Wave::Triangle, phase * 2) * 0.25f * ring;
        return float(window(t, 0, length, 0.08, 0.3)) * s;
    });
}

// Feed: a soft swish and a scatter of grains landing.
Buffer esa() {
    Noise noise(81);
    Biquad swish = Biquad::bandpass(2500, 0.8);
    Buffer out = render(0.25, [&](double t) {
        return 0.35f * float(window(t, 0, 0.25, 0.05, 0.15)) * swish.process(noise.next());
    });
    Noise place(82);
    for (int i = 0; i < 28; ++i) {
        double at = 0.05 + 0.5 * std::pow(double(i) / 28.0, 1.6) + 0.01 * place.next();
        Buffer grain = noiseBurst(0.012, Biquad::bandpass(place.uniform(2200, 5200), 3.0), 0.003, uint32_t(90 + i));
        mixInto(out, grain, at, place.uniform(0.6f, 1.6f) * float(1.0 - 0.6 * i / 28.0));
    }
    return out;
}

// A pig: two short nasal grunts.
Buffer pig0() {
    Buffer out;
    for (int i = 0; i < 2; ++i) {
        double base = i == 0 ? 135 : 120;
        Buffer grunt = voice(
                0.17, [&](double t) { return base * (1.0 + 0.35 * std::sin(kPi * t / 0.17)); },
                [](double t) { return window(t, 0, 0.17, 0.015, 0.07) * (0.75 + 0.25 * std::sin(2 * kPi * 42 * t)); },
                420, 1150, 0.25f, uint32_t(101 + i));
        mixInto(out, grunt, i * 0.21);
    }
    return out;
}

// A happy pig: a rising and falling squeal.
Buffer pig1() {
    return voice(
            0.45,
            [](double t) {
                return 480 + 420 * std::sin(kPi * std::min(t / 0.4, 1.0)) + 15 * std::sin(2 * kPi * 11 * t);
            },
            [](double t) { return window(t, 0, 0.45, 0.02, 0.18); }, 1250, 2600, 0.15f, 111);
}

// The pig house: two knocks on wood and a cheerful pop.
Buffer pighouse() {
    Buffer out;
    for (double at : {0.0, 0.11}) {
        Buffer knock = render(0.12, [](double t) { return float(std::sin(2 * kPi * 190 * t) * decay(t, 0.02)); });
        mixInto(knock, noiseBurst(0.05, Biquad::bandpass(900, 2.0), 0.008, uint32_t(121 + at * 100)), 0.0, 0.9f);
        mixInto(out, knock, at);
    }
    mixInto(out, tone(Wave::Sine, 320, 980, 0.09, {0.002, 0.09, 0.0, 0.06}), 0.24, 0.9f);
    mixInto(out, tone(Wave::Triangle, 640, 1960, 0.09, {0.002, 0.09, 0.0, 0.05}), 0.24, 0.25f);
    return out;
}

// A popup opening: a rising bloop and a sparkle.
Buffer popup() {
    Buffer out = tone(Wave::Sine, 420, 1250, 0.11, {0.003, 0.11, 0.6, 0.08});
    mixInto(out, tone(Wave::Triangle, 840, 2500, 0.11, {0.003, 0.11, 0.5, 0.06}), 0.0, 0.2f);
    mixInto(out, bell(1568.0, 0.25, 0.35f), 0.1);
    return out;
}

// Shipping done: a bright rising arpeggio to a held top note.
Buffer result() {
    Buffer out;
    const double notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        double hold = i == 3 ? 0.45 : 0.07;
        double f = midiToHz(notes[i]);
        Buffer n = tone(Wave::Pulse25, f, f, hold, {0.002, 0.05, 0.5, 0.2}, 0.35f);
        mixInto(n, bell(f * 2, hold + 0.3, 0.5f), 0.0);
        mixInto(out, n, 0.075 * i);
    }
    return out;
}

// A new pig found: a sparkling run up the scale over a swelling major chord.
Buffer newface() {
    Buffer out;
    const double run[] = {72, 74, 76, 79, 81, 84, 86, 88, 91, 93, 96};  // pentatonic from C5
    for (int i = 0; i < 11; ++i) mixInto(out, bell(midiToHz(run[i]), 0.5, 0.55f), 0.045 * i);
    for (double note : {60.0, 64.0, 67.0, 72.0}) {
        double f = midiToHz(note);
        mixInto(out, tone(Wave::Triangle, f, f, 0.6, {0.15, 0.2, 0.7, 0.45}, 0.22f), 0.35);
    }
    mixInto(out, bell(midiToHz(96), 0.9, 0.6f), 0.55);
    return out;
}

Buffer finish(Buffer b) {
    normalize(b, kEffectPeak);
    return b;
}

}  // namespace

std::vector<NamedSound> makeEffects() {
    return {
            {"battle", finish(battle())},     {"button", finish(button())}, {"car", finish(car())},
            {"charin", finish(charin())},     {"dog", finish(dog())},       {"eat00", finish(eat00())},
            {"eat01", finish(eat01())},       {"eat02", finish(eat02())},   {"eat03", finish(eat03())},
            {"esa", finish(esa())},           {"pig0", finish(pig0())},     {"pig1", finish(pig1())},
            {"pighouse", finish(pighouse())}, {"popup", finish(popup())},   {"result", finish(result())},
            {"newface", finish(newface())},
    };
}

}  // namespace soundgen
