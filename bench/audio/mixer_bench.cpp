// What mixing costs on the audio thread: 16 voices (looping music and effects, some
// resampled to the device's rate) into one device buffer. "core" is the share of one
// core the mixer needs to keep up in real time (printed as seconds of work per second
// of sound: "2.4ms" means 0.24 percent); it must stay under 0.05 (50ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "audio/Mixer.h"

namespace {

audio::PcmData tone(size_t frames, double freq, uint32_t rate) {
    audio::PcmData pcm;
    pcm.sampleRate = rate;
    pcm.samples.resize(frames);
    for (size_t i = 0; i < frames; ++i) pcm.samples[i] = int16_t(12000 * std::sin(2 * M_PI * freq * double(i) / rate));
    return pcm;
}

void BM_Mix(benchmark::State& state) {
    const int voices = int(state.range(0));
    const int deviceRate = int(state.range(1));
    const int frames = 1024;
    audio::Mixer mixer(64);
    mixer.setOutputFormat(deviceRate, 2);
    std::vector<audio::PcmData> sounds;
    for (int i = 0; i < voices; ++i) sounds.push_back(tone(44100 * 2, 220.0 + 40 * i, 44100));
    for (int i = 0; i < voices; ++i) mixer.start(&sounds[size_t(i)], i % 3, 0.5f, true);
    std::vector<float> out(size_t(frames) * 2);
    int buffers = 0;
    for (auto _ : state) {
        // A volume change per buffer, as the game's fades and switches would cause.
        mixer.setBusVolume(buffers % 3, (buffers % 2) ? 0.8f : 1.0f);
        mixer.render(out.data(), frames);
        benchmark::DoNotOptimize(out.data());
        ++buffers;
    }
    double bufferSeconds = double(frames) / deviceRate;
    state.counters["core"] = benchmark::Counter(
            bufferSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["voices"] = voices;
}

}  // namespace

BENCHMARK(BM_Mix)->Args({16, 44100})->Args({16, 48000})->Args({64, 48000});
