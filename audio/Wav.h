#pragma once
// 16-bit PCM WAV data: what the banks carry and the mixer plays. Only the plain RIFF
// layout (a "fmt " chunk with format 1, 16 bits, one or two channels) is accepted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/Result.h"

namespace audio {

struct PcmData {
    uint32_t sampleRate = 44100;
    uint16_t channels = 1;
    std::vector<int16_t> samples;  // interleaved when stereo

    size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// Reads a WAV image. On failure `out` is untouched and `error` says what is wrong.
Result parseWav(const uint8_t* data, size_t size, PcmData* out, std::string* error = nullptr);

// The WAV image of `pcm`.
std::vector<uint8_t> encodeWav(const PcmData& pcm);

}  // namespace audio
