/*
 * Writes short test banks, puts their folder first in the search paths and starts the AudioManager
 * with a log callback that fills heard and logLines. take() then hands out the part of heard not
 * yet returned.
 */
#include "tests/support/GameSound.h"

#include <filesystem>

#include "Classes/System/AudioManager/AudioManager.h"
#include "audio/AudioLog.h"
#include "audio/Studio.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/SoundBanks.h"

namespace testsupport {

namespace {

// 44100 / 20 = 2205 frames.
constexpr size_t kEffectFrames = kSoundRate / 20;  // 0.05 s
const std::string kEventPrefix = "event:/";

}  // namespace

std::string HeardSound::text() const { return event + "@" + std::to_string(volume).substr(0, 3); }

void GameSound::start(const std::string& contentDir, bool withMusic) {
    std::vector<BankEvent> events;
    for (const char* se : AudioManager::kSeNames) events.push_back({se, "bus:/SE", false, kEffectFrames});
    if (withMusic)
        for (const char* bgm : AudioManager::kBgmNames) events.push_back({bgm, "bus:/BGM", true, kEffectFrames});
    writeBanks(std::filesystem::path(contentDir) / "sound", events);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    paths.insert(paths.begin(), contentDir + "/");
    files->setSearchPaths(paths);

    audio::RuntimeOptions options = audio::defaultRuntimeOptions();
    options.backend = audio::Backend::Null;
    // The callback holds this object's address, so the object must stay in place for as long as
    // sounds can be logged.
    options.audioLog = [this](const audio::AudioLogEntry& entry) {
        logLines.push_back(audio::formatAudioLogLine(0, entry));
        if (entry.kind == audio::AudioLogEntry::Kind::InstanceStarted)
            heard.push_back({entry.event.substr(kEventPrefix.size()), entry.volume});
    };
    audio::setDefaultRuntimeOptions(options);
    AudioManager::getInstance()->init();
    AudioManager::getInstance()->loadBank();
}

void GameSound::stop() {
    audio::RuntimeOptions quiet = audio::defaultRuntimeOptions();
    quiet.audioLog = nullptr;
    audio::setDefaultRuntimeOptions(quiet);
}

std::vector<HeardSound> GameSound::take() {
    // With three sounds heard and two taken, only the third is returned. taken_ is an index into
    // heard, so heard may grow but must not be shortened between calls.
    std::vector<HeardSound> out(heard.begin() + static_cast<long>(taken_), heard.end());
    taken_ = heard.size();
    return out;
}

}  // namespace testsupport
