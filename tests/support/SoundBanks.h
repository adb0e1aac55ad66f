#pragma once
// Small sound banks written for the tests: the three game buses and the events asked for,
// each a sine tone, in Master.bank and Master.strings.bank. The one place tests make banks.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

constexpr int kSoundRate = 44100;
// One update of the null device mixes 1/60 s.
constexpr int kSoundFramesPerUpdate = kSoundRate / 60;

// A sine tone of `frames` frames at half scale, as a WAV file's bytes.
std::vector<uint8_t> sineWav(size_t frames, double freq = 440.0, int rate = kSoundRate);

struct BankEvent {
    std::string name;  // without "event:/"
    std::string bus;   // "bus:/SE", ...
    bool loop;
    size_t frames;
};

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// Writes `dir`/Master.bank and `dir`/Master.strings.bank with the three game buses
// (bus:/BGM, bus:/NOTPAUSE_BGM, bus:/SE) and `events`.
void writeBanks(const std::filesystem::path& dir, const std::vector<BankEvent>& events);

}  // namespace testsupport
