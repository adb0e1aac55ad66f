/*
 * Turns a WAV byte image into PcmData and back. parseWav walks the chunks from offset 12, keeps
 * the fmt fields in locals and finishes at the first data chunk, which needs them to cut its bytes
 * into samples. encodeWav writes a fixed 44-byte header and then the samples. Numbers are read and
 * written byte by byte in little-endian order, so the host's byte order and alignment do not
 * matter.
 */
#include "audio/Wav.h"

#include <cstring>

namespace audio {

namespace {

// The top byte is widened to unsigned first: as an int, a value of 128 or more shifted by 24 would
// reach the sign bit.
uint32_t readU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void putTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

Result fail(std::string* error, const char* why, Result code = Result::ErrFileBad) {
    if (error) *error = why;
    return code;
}

}  // namespace

Result parseWav(const uint8_t* data, size_t size, PcmData* out, std::string* error) {
    if (!out || (!data && size)) return fail(error, "no buffer", Result::ErrInvalidParam);
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return fail(error, "not a RIFF WAVE image");

    bool haveFormat = false;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        uint32_t length = readU32(chunk + 4);
        // Compared by subtraction, so no sum with an untrusted length can wrap; the loop condition
        // keeps size - pos - 8 from going below zero.
        if (length > size - pos - 8) return fail(error, "chunk runs past the end");
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) return fail(error, "short fmt chunk");
            if (readU16(body) != 1) return fail(error, "not PCM", Result::ErrFormat);
            channels = readU16(body + 2);
            rate = readU32(body + 4);
            bits = readU16(body + 14);
            if (bits != 16) return fail(error, "not 16-bit", Result::ErrFormat);
            if (channels < 1 || channels > 2) return fail(error, "not mono or stereo", Result::ErrFormat);
            if (rate < 1000 || rate > 192000) return fail(error, "sample rate out of range", Result::ErrFormat);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Past this check channels is 1 or 2, so the division below cannot be by zero.
            if (!haveFormat) return fail(error, "data before fmt");
            PcmData pcm;
            pcm.sampleRate = rate;
            pcm.channels = channels;
            // Rounds down to whole frames: 7 bytes of stereo give 3 samples, cut to 2.
            size_t count = length / 2 / channels * channels;
            pcm.samples.resize(count);
            for (size_t i = 0; i < count; ++i) pcm.samples[i] = int16_t(readU16(body + 2 * i));
            *out = std::move(pcm);
            return Result::Ok;
        }
        // Chunks start on even offsets, so a body of 5 bytes has one pad byte after it and pos
        // moves by 14.
        pos += 8 + length + (length & 1);
    }
    return fail(error, "no data chunk");
}

std::vector<uint8_t> encodeWav(const PcmData& pcm) {
    uint32_t dataBytes = uint32_t(pcm.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // Counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk, 8 for the data
    // header, then the samples.
    putU32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, 16);
    putU16(out, 1);
    putU16(out, pcm.channels);
    putU32(out, pcm.sampleRate);
    putU32(out, pcm.sampleRate * pcm.channels * 2);
    putU16(out, uint16_t(pcm.channels * 2));
    putU16(out, 16);
    putTag(out, "data");
    putU32(out, dataBytes);
    for (int16_t s : pcm.samples) putU16(out, uint16_t(s));
    return out;
}

}  // namespace audio
