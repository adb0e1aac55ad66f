// AudioManager over the null device: the music and effect rules, the player's switches,
// and set-up failures that are logged once and leave later calls silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/SQLite/DataManager.h"
#include "engine/platform/FileUtils.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"
#include "tests/audio/AudioTestSupport.h"

namespace {

using namespace audio_test;
using Kind = audio::AudioLogEntry::Kind;

// Drives the AudioManager singleton on the null device with banks written into a folder of each
// test's own. Results are read in three ways: entries the runtime puts in recorded_, lines the
// manager sends to the recording host's clash_log, and the channel count or mixed peak. A test
// usually calls start(), which writes the banks before init() and loadBank(), then makes requests
// and moves time on with step(). Because the manager, the user defaults and the file paths are
// process-wide, SetUp redirects or resets them and TearDown undoes this for the next test.
constexpr int kEffectFrames = kFramesPerUpdate * 30;  // half a second

// Builds one event for each name in the manager's own lists, so a name added there gets a test
// sound without further work. Effects are one-shots of 30 updates. Music loops over 20 updates, so
// it keeps its channel however long a test steps. Only kouhai sits on the bus for music that is
// not paused.
std::vector<TestEvent> gameEvents() {
    std::vector<TestEvent> events;
    for (const char* name : AudioManager::kSeNames) events.push_back({name, "bus:/SE", false, kEffectFrames});
    for (const char* name : AudioManager::kBgmNames)
        events.push_back(
                {name, std::string(name) == "kouhai" ? "bus:/NOTPAUSE_BGM" : "bus:/BGM", true, kFramesPerUpdate * 20});
    return events;
}

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        // Both values are read before anything is overwritten, because TearDown puts them back
        // from these copies.
        savedSearchPaths_ = files->getSearchPaths();
        savedResourceRoot_ = files->getResourceRoot();
        // Names also resolve against the resource root, which is the build folder holding the
        // generated banks: point it at the test's folder so only the test's files count.
        files->setResourceRoot(dir_.path().string());
        files->setSearchPaths({dir_.path().string()});
        files->setWritablePath((dir_.path() / "data").string());
        DataManager::getInstance()->setPassphrase(DataManager::kDefaultPassphrase);
        UserDefaultCache::getInstance()->resetForTests();
        UserDefaultCache::getInstance()->loadSql();
        recorder_ = std::make_shared<host::RecordingHost>();
        host::setHost(recorder_);
        // The options go in before the reset, so a runtime created from here on reports to this
        // test's recorder.
        audio::setDefaultRuntimeOptions(recorded_.options());
        audio()->resetForTests();
    }

    void TearDown() override {
        audio()->resetForTests();
        // The callbacks in the options captured recorded_ by address, and it dies with this
        // fixture, so a runtime created later must not inherit them. The manager is reset first,
        // while the recorder and the host are still there to be called.
        audio::setDefaultRuntimeOptions({});
        host::setHost(nullptr);
        UserDefaultCache::getInstance()->resetForTests();
        engine::FileUtils::getInstance()->setSearchPaths(savedSearchPaths_);
        engine::FileUtils::getInstance()->setResourceRoot(savedResourceRoot_);
    }

    // Within the fixture audio() is this accessor, while audio:: still names the namespace,
    // because lookup of a name before :: ignores functions.
    static AudioManager* audio() { return AudioManager::getInstance(); }

    // Writes the banks into the "sound" folder under the search path, then starts up.
    void start(const std::vector<TestEvent>& events = gameEvents()) {
        writeBanks(dir_.path() / "sound", events);
        audio()->init();
        audio()->loadBank();
    }

    // The argument counts updates, not sample frames: step(31) mixes 31 x 735 frames.
    void step(int frames) {
        for (int i = 0; i < frames; ++i) audio()->update();
    }

    // Gives the peak of the latest update only, so step first after changing a level. It needs a
    // running manager, since getStudioSystem() returns null after destroy().
    float peak() const {
        audio::CoreSystem* core = nullptr;
        audio()->getStudioSystem()->getCoreSystem(&core);
        return core->nullDevice()->lastPeak();
    }

    // Matches by substring, so "fmoderror" gathers every failure line while a longer text picks
    // out one. The second argument of the clash_log call must be a string, or std::get throws.
    std::vector<std::string> gameLogWith(const std::string& text) const {
        std::vector<std::string> lines;
        for (const auto& call : recorder_->callsTo("clash_log")) {
            const std::string& line = std::get<std::string>(call.args.at(1));
            if (line.find(text) != std::string::npos) lines.push_back(line);
        }
        return lines;
    }

    // An empty bus name counts entries of that kind on whatever bus, which the suspend and resume
    // entries need as they are not tied to one.
    size_t logCount(Kind kind, const std::string& bus = "") const {
        return size_t(std::count_if(recorded_.log.begin(), recorded_.log.end(), [&](const audio::AudioLogEntry& e) {
            return e.kind == kind && (bus.empty() || e.bus == bus);
        }));
    }

    TempDir dir_;
    Recorded recorded_;
    std::shared_ptr<host::RecordingHost> recorder_;
    std::vector<std::string> savedSearchPaths_;
    std::string savedResourceRoot_;
};

TEST_F(AudioManagerTest, StartsUpFromTheSoundFolderWithoutComplaint) {
    start();
    // A bank, bus or event that can't be loaded or found is logged with this word, so an empty
    // result means start-up resolved them.
    EXPECT_TRUE(gameLogWith("fmoderror").empty());
    EXPECT_FALSE(AudioManager::s_die);
    EXPECT_EQ(audio()->getCurrentMusic(), "");
    EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), 1.0f);
}

TEST_F(AudioManagerTest, TheSameMusicAskedTwiceIsNeitherRestartedNorRelevelled) {
    start();
    audio()->playBackgroundMusic("daytime", -1, 1.0f);
    step(10);
    float before = peak();
    size_t entries = recorded_.log.size();
    audio()->playBackgroundMusic("daytime", -1, 0.2f);
    step(1);
    EXPECT_EQ(recorded_.log.size(), entries);
    // The tolerance is tight enough to catch a changed level. Music at full volume peaks above
    // 0.2, as the next test checks, so dropping to 0.2 of that would move the peak by more than
    // 0.16.
    EXPECT_NEAR(peak(), before, 0.05f);
    EXPECT_EQ(recorded_.started(), std::vector<std::string>{"event:/daytime"});

    // Other music replaces it: both music buses are stopped first.
    audio()->playBackgroundMusic("nighttime", -1, 1.0f);
    EXPECT_EQ(audio()->getCurrentMusic(), "nighttime");
    // One stop comes from starting daytime and one from starting nighttime. The repeated request
    // in between adds none.
    EXPECT_EQ(logCount(Kind::BusStopAll, "bus:/BGM"), 2u);
    EXPECT_EQ(logCount(Kind::BusStopAll, "bus:/NOTPAUSE_BGM"), 2u);
    EXPECT_EQ(audio()->getChannelsPlaying(), 1);
}

TEST_F(AudioManagerTest, WithBgmOffMusicStartsSilentAndSwitchingOnNeedsNoRestart) {
    start();
    UserDefaultCache::getInstance()->setBoolForKey("bgm", false);
    audio()->playBackgroundMusic("daytime", -1, 1.0f);
    step(5);
    // The music holds a channel although nothing is heard, which is what lets the switch bring it
    // back without a new start.
    EXPECT_EQ(audio()->getChannelsPlaying(), 1);
    EXPECT_EQ(peak(), 0.0f);

    // What the settings screen does when the player switches music on.
    UserDefaultCache::getInstance()->setBoolForKey("bgm", true);
    audio()->setBackgroundMusicVolume(1.0f);
    // Two updates, because a new bus volume is ramped in over one buffer and only the following
    // one is at full level.
    step(2);
    EXPECT_GT(peak(), 0.2f);
    EXPECT_EQ(recorded_.started().size(), 1u);
}

TEST_F(AudioManagerTest, EffectsAreSkippedWhileThirteenChannelsPlay) {
    // The limit is tested before a start, so with twelve playing one more gets in, and from
    // thirteen on requests are dropped. With music the count is 1 + 12 effects = 13.
    const struct {
        const char* name;
        bool withMusic;
        int requests;
        int playing;
    } cases[] = {
            {"twelve fit", false, 12, 12},
            {"the thirteenth starts while twelve play", false, 13, 13},
            {"the rest are skipped", false, 20, 13},
            {"music counts as a channel", true, 20, 13},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh manager and an empty log, or channels left from the previous
        // case would use up the limit.
        audio()->resetForTests();
        recorded_.log.clear();
        start();
        if (c.withMusic) audio()->playBackgroundMusic("daytime", -1, 1.0f);
        for (int i = 0; i < c.requests; ++i) audio()->playSe(SoundEffect::Esa, 1.5f, false);
        EXPECT_EQ(audio()->getChannelsPlaying(), c.playing) << c.name;
        step(31);  // the effects end
        EXPECT_EQ(audio()->getChannelsPlaying(), c.withMusic ? 1 : 0) << c.name;
        // The skipped requests were dropped, not queued: once the channels are free, just this new
        // effect is added.
        audio()->playSe(SoundEffect::Button);
        EXPECT_EQ(audio()->getChannelsPlaying(), c.withMusic ? 2 : 1) << c.name;
    }
    ASSERT_FALSE(recorded_.log.empty());
    EXPECT_EQ(recorded_.log.back().event, "event:/button");
    EXPECT_FLOAT_EQ(recorded_.log.back().volume, 1.0f);
}

TEST_F(AudioManagerTest, SeSwitchOffOrBadIndexPlaysNothing) {
    start();
    UserDefaultCache::getInstance()->setBoolForKey("se", false);
    audio()->playSe(SoundEffect::Charin);
    EXPECT_EQ(audio()->getChannelsPlaying(), 0);
    UserDefaultCache::getInstance()->setBoolForKey("se", true);
    // Count and -1 lie just outside the two ends of the valid range. Each leaves one log line,
    // while the effect skipped by the switch leaves none, hence two in total.
    audio()->playSe(SoundEffect::Count);
    audio()->playSe(static_cast<SoundEffect>(-1));
    EXPECT_EQ(audio()->getChannelsPlaying(), 0);
    EXPECT_EQ(gameLogWith("playSe").size(), 2u);
    audio()->playSe(SoundEffect::Charin);
    EXPECT_EQ(recorded_.started(), std::vector<std::string>{"event:/charin"});
}

TEST_F(AudioManagerTest, StopSparesEffectsAndForgetsTheMusic) {
    start();
    audio()->playBackgroundMusicNotPause("kouhai", 0, 1.0f);
    audio()->playSe(SoundEffect::Popup);
    ASSERT_EQ(recorded_.log.size(), 4u);  // stop, stop (BGM and NOTPAUSE), start kouhai, start popup
    EXPECT_EQ(recorded_.log[2].bus, "bus:/NOTPAUSE_BGM");
    audio()->stop();
    EXPECT_EQ(audio()->getCurrentMusic(), "");
    // The popup is the one channel left. No update ran since stop(), so the music gives up its
    // channel at once.
    EXPECT_EQ(audio()->getChannelsPlaying(), 1);
    audio()->playBackgroundMusicNotPause("kouhai", 0, 1.0f);  // forgotten, so it starts again
    // The three starts are kouhai, popup and kouhai again.
    EXPECT_EQ(recorded_.started().size(), 3u);
}

TEST_F(AudioManagerTest, SuspendHoldsTheMixerUntilResume) {
    start();
    audio()->playSe(SoundEffect::Battle);
    audio()->suspned();
    // Twice the length of the effect: it would have ended if suspended time counted. After
    // resume() 31 updates are enough to finish it.
    step(60);
    EXPECT_EQ(audio()->getChannelsPlaying(), 1);
    audio()->resume();
    step(31);
    EXPECT_EQ(audio()->getChannelsPlaying(), 0);
    EXPECT_EQ(logCount(Kind::MixerSuspended), 1u);
    EXPECT_EQ(logCount(Kind::MixerResumed), 1u);
}

TEST_F(AudioManagerTest, DestroyTwiceDoesNothingTheSecondTime) {
    start();
    audio()->playBackgroundMusic("daytime", -1, 1.0f);
    audio()->playSe(SoundEffect::Pig0);
    audio()->destroy();
    EXPECT_TRUE(AudioManager::s_die);
    EXPECT_TRUE(audio()->isDestroyed());
    EXPECT_EQ(audio()->getStudioSystem(), nullptr);
    // Shutting down also stops the effects bus, which stop() leaves alone.
    EXPECT_EQ(logCount(Kind::BusStopAll, "bus:/SE"), 1u);
    // Taken before the second destroy(), so the comparison below covers that call as well as the
    // requests made after shut-down.
    size_t entries = recorded_.log.size();
    audio()->destroy();
    EXPECT_TRUE(AudioManager::s_die);
    // Everything after shut-down is silent and harmless.
    audio()->playSe(SoundEffect::Pig0);
    audio()->playBackgroundMusic("enemy", -1, 1.0f);
    audio()->setBackgroundMusicVolume(0.5f);
    audio()->suspned();
    audio()->resume();
    audio()->update();
    EXPECT_EQ(recorded_.log.size(), entries);
    EXPECT_EQ(audio()->getChannelsPlaying(), 0);
}

TEST_F(AudioManagerTest, MissingBanksAreLoggedWithTheirCodesAndLaterCallsAreSilent) {
    // No search path holds a sound folder; one in the working directory must not count.
    writeBanks(dir_.path() / "cwd" / "sound", gameEvents());
    fs::path previous = fs::current_path();
    // The working directory now holds good banks, so a lookup that fell back to relative paths
    // would load them and the expected failures would not appear. It is process-wide state and is
    // put back before the first check.
    fs::current_path(dir_.path() / "cwd");
    audio()->init();
    audio()->loadBank();
    fs::current_path(previous);
    EXPECT_EQ(gameLogWith("fmoderror m_system->loadBankFile Master.bank Result: 6").size(), 1u);
    EXPECT_EQ(gameLogWith("fmoderror m_system->loadBankFile Master.strings.bank Result: 6").size(), 1u);
    EXPECT_EQ(gameLogWith("fmoderror m_system->getBus bus:/BGM Result: 9").size(), 1u);
    EXPECT_EQ(gameLogWith("fmoderror m_system->getBus bus:/NOTPAUSE_BGM Result: 9").size(), 1u);
    EXPECT_EQ(gameLogWith("fmoderror m_system->getBus bus:/SE Result: 9").size(), 1u);
    // Two banks and three buses make five lines.
    EXPECT_EQ(gameLogWith("fmoderror").size(), 5u);  // no line per event: the bank's line says why
    // Each line carries the source location.
    ASSERT_FALSE(gameLogWith("Result: 6").empty());
    EXPECT_NE(gameLogWith("Result: 6")[0].find(" f="), std::string::npos);

    // Counts each line sent to the log, whatever its text, so the calls below must add nothing at
    // all.
    size_t lines = recorder_->count("clash_log");
    audio()->playBackgroundMusic("daytime", -1, 1.0f);
    audio()->playSe(SoundEffect::Button);
    audio()->setBackgroundMusicVolume(0.0f);
    audio()->stop();
    step(3);
    EXPECT_EQ(recorder_->count("clash_log"), lines);
    EXPECT_EQ(audio()->getChannelsPlaying(), 0);
    audio()->destroy();
    EXPECT_TRUE(AudioManager::s_die);
}

TEST_F(AudioManagerTest, AMissingEventOrBusFailsOnlyItself) {
    std::vector<TestEvent> events = gameEvents();
    events.erase(std::remove_if(events.begin(), events.end(), [](const TestEvent& e) { return e.name == "pig1"; }),
                 events.end());
    // Writes the usual banks first; the reduced strings bank below then replaces the one in the
    // folder. In the other order the complete one would win.
    writeBanks(dir_.path() / "sound", events);
    // A strings bank that lacks the not-paused music bus.
    audio::BankBuilder strings;
    // Paths are found through the strings bank, so leaving out this one entry makes the bus
    // unknown by name although Master.bank still has events on it.
    for (const char* bus : {"bus:/BGM", "bus:/SE"}) strings.addString(audio::idForPath(bus), bus);
    for (const TestEvent& e : events) strings.addString(audio::idForPath("event:/" + e.name), "event:/" + e.name);
    writeBytes(dir_.path() / "sound" / "Master.strings.bank", strings.bytes());
    audio()->init();
    audio()->loadBank();
    EXPECT_EQ(gameLogWith("fmoderror m_system->getEvent event:/pig1 Result: 9").size(), 1u);
    EXPECT_EQ(gameLogWith("fmoderror m_system->getBus bus:/NOTPAUSE_BGM Result: 9").size(), 1u);
    EXPECT_EQ(gameLogWith("fmoderror").size(), 2u);
    audio()->playSe(SoundEffect::Pig1);
    EXPECT_EQ(audio()->getChannelsPlaying(), 0);
    audio()->playSe(SoundEffect::Pig0);
    audio()->playBackgroundMusicNotPause("kouhai", 0, 1.0f);
    // kouhai starts even though the manager could not get its bus: an event's own routing does not
    // depend on that lookup.
    EXPECT_EQ(recorded_.started(), (std::vector<std::string>{"event:/pig0", "event:/kouhai"}));
}

}  // namespace
