#pragma once
// Small banks written for the tests, and a runtime on the null device whose log the
// test can read. One update of the null device mixes 1/60 s (735 frames at 44.1 kHz).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/BankFile.h"
#include "audio/Studio.h"
#include "audio/Wav.h"

namespace audio_test {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kFramesPerUpdate = kRate / 60;

// A sine tone of `frames` frames at half scale.
inline std::vector<uint8_t> sineWav(size_t frames, double freq = 440.0, int rate = kRate) {
    audio::PcmData pcm;
    pcm.sampleRate = uint32_t(rate);
    pcm.samples.resize(frames);
    for (size_t i = 0; i < frames; ++i) pcm.samples[i] = int16_t(16000 * std::sin(2 * M_PI * freq * double(i) / rate));
    return audio::encodeWav(pcm);
}

struct TestEvent {
    std::string name;  // without "event:/"
    std::string bus;   // "bus:/SE", ...
    bool loop;
    size_t frames;
};

inline void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Writes `dir`/Master.bank and `dir`/Master.strings.bank with the three game buses.
inline void writeBanks(const fs::path& dir, const std::vector<TestEvent>& events) {
    fs::create_directories(dir);
    audio::BankBuilder master, strings;
    for (const char* bus : {"bus:/BGM", "bus:/NOTPAUSE_BGM", "bus:/SE"}) {
        master.addBus(audio::idForPath(bus));
        strings.addString(audio::idForPath(bus), bus);
    }
    for (const TestEvent& e : events) {
        std::string path = "event:/" + e.name;
        master.addEvent(audio::idForPath(path), audio::idForPath(e.bus), e.loop, sineWav(e.frames));
        strings.addString(audio::idForPath(path), path);
    }
    writeBytes(dir / "Master.bank", master.bytes());
    writeBytes(dir / "Master.strings.bank", strings.bytes());
}

// A fresh temporary folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("pigfarm-audio-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Null-device options that collect the audio log and the runtime's diagnostics.
struct Recorded {
    std::vector<audio::AudioLogEntry> log;
    std::vector<std::string> diagnostics;

    audio::RuntimeOptions options() {
        audio::RuntimeOptions o;
        o.backend = audio::Backend::Null;
        o.audioLog = [this](const audio::AudioLogEntry& e) { log.push_back(e); };
        o.diagnostics = [this](const std::string& m) { diagnostics.push_back(m); };
        return o;
    }

    std::vector<std::string> started() const {
        std::vector<std::string> out;
        for (const auto& e : log)
            if (e.kind == audio::AudioLogEntry::Kind::InstanceStarted) out.push_back(e.event);
        return out;
    }
};

}  // namespace audio_test
