// The banks the build generates: every sound the game names is there, on its bus, audible,
// effects short and music looping.
#include <gtest/gtest.h>

#include <string>

#include "Classes/System/AudioManager/AudioManager.h"
#include "audio/Studio.h"
#include "tests/audio/AudioTestSupport.h"

namespace {

using audio::Result;

// Loads the built banks from PIGFARM_SOUND_DIR into a bare studio system and plays the events
// named in AudioManager's lists, without starting the manager itself. SetUp creates and
// initializes the system before loading the two banks, and TearDown releases it. play() runs one
// event at a time and gathers its bus from the log, its loudest peak, and the number of updates
// until its channel ended or the limit was reached. The tests judge effects and music by those
// three values.
class GeneratedBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before create(), so that the new system reports to recorded_, where play()
        // looks up the bus.
        audio::setDefaultRuntimeOptions(recorded_.options());
        ASSERT_EQ(audio::StudioSystem::create(&system_), Result::Ok);
        ASSERT_EQ(system_->getCoreSystem(&core_), Result::Ok);
        ASSERT_EQ(system_->initialize(64, 0, 0), Result::Ok);
        audio::Bank master, strings;
        ASSERT_EQ(system_->loadBankFile(PIGFARM_SOUND_DIR "/Master.bank", 0, &master), Result::Ok);
        ASSERT_EQ(system_->loadBankFile(PIGFARM_SOUND_DIR "/Master.strings.bank", 0, &strings), Result::Ok);
    }

    void TearDown() override {
        system_->release();
        audio::setDefaultRuntimeOptions({});
    }

    struct Played {
        std::string bus;
        float loudest = 0.0f;
        int updatesPlaying = 0;  // capped at `limit`
    };

    // Plays one event alone for at most `limit` updates.
    Played play(const std::string& name, int limit) {
        Played played;
        audio::EventDescription description;
        EXPECT_EQ(system_->getEvent("event:/" + name, &description), Result::Ok) << name;
        audio::EventInstance instance;
        // The empty result has no bus and no loudness, so the caller's checks fail for this name
        // and the loop goes on to the next.
        if (description.createInstance(&instance) != Result::Ok) return played;
        // Cleared just before the start, so the last entry belongs to this event and not to an
        // earlier one.
        recorded_.log.clear();
        EXPECT_EQ(instance.start(), Result::Ok) << name;
        if (!recorded_.log.empty()) played.bus = recorded_.log.back().bus;
        // Starts at 1 so that at least one update runs before the count is first read.
        int channels = 1;
        while (channels > 0 && played.updatesPlaying < limit) {
            system_->update();
            played.loudest = std::max(played.loudest, core_->nullDevice()->lastPeak());
            core_->getChannelsPlaying(&channels);
            ++played.updatesPlaying;
        }
        // An immediate stop, because a fading tail would add to the loudness and channel count
        // measured for the next event.
        instance.stop(audio::StopMode::Immediate);
        instance.release();
        system_->update();
        return played;
    }

    audio_test::Recorded recorded_;
    audio::StudioSystem* system_ = nullptr;
    audio::CoreSystem* core_ = nullptr;
};

TEST_F(GeneratedBankTest, EveryEffectIsShortAndAudibleOnTheEffectsBus) {
    for (const char* name : AudioManager::kSeNames) {
        // The cap of 600 is well above the allowed 180, so an effect that is too long is measured
        // and not cut off at the bound.
        Played played = play(name, 600);
        EXPECT_EQ(played.bus, "bus:/SE") << name;
        EXPECT_GT(played.loudest, 0.3f) << name;
        EXPECT_LT(played.updatesPlaying, 180) << name << " lasts over three seconds";
    }
}

TEST_F(GeneratedBankTest, EveryMusicLoopsOnItsBus) {
    for (const char* name : AudioManager::kBgmNames) {
        audio::EventDescription description;
        ASSERT_EQ(system_->getEvent(std::string("event:/") + name, &description), Result::Ok) << name;
        bool looping = false;
        description.isLooping(&looping);
        EXPECT_TRUE(looping) << name;
        Played played = play(name, 60 * 40);  // longer than any piece
        EXPECT_EQ(played.bus, std::string(name) == "kouhai" ? "bus:/NOTPAUSE_BGM" : "bus:/BGM") << name;
        EXPECT_GT(played.loudest, 0.3f) << name;
        // The count reaches the cap of 2400 updates, 40 seconds, only if the channel was still
        // there before each of them.
        EXPECT_EQ(played.updatesPlaying, 60 * 40) << name << " stopped by itself";
    }
}

}  // namespace
