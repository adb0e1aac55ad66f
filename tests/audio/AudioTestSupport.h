#pragma once
// The sound runtime's tests: the shared test banks (tests/support/SoundBanks.h), a folder per
// test, and a runtime on the null device whose log the test can read. One update of the null
// device mixes 1/60 s (735 frames at 44.1 kHz).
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
#include "tests/support/SoundBanks.h"

namespace audio_test {

namespace fs = std::filesystem;

constexpr int kRate = testsupport::kSoundRate;
constexpr int kFramesPerUpdate = testsupport::kSoundFramesPerUpdate;

using TestEvent = testsupport::BankEvent;
using testsupport::sineWav;
using testsupport::writeBanks;
using testsupport::writeBytes;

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
