// The studio runtime on the null device: banks, events, instances, buses, the mixer's
// suspension, and handles that outlive their objects. Time passes only by update().
#include <gtest/gtest.h>

#include "audio/Mixer.h"
#include "audio/Studio.h"
#include "audio/sdl/SdlDevice.h"
#include "tests/audio/AudioTestSupport.h"

namespace {

using audio::Result;
using namespace audio_test;

// Each test gets its own directory with freshly written banks and an initialized system that runs
// on recorded_'s options. Tests read results through three windows: the codes the calls return,
// the log and diagnostics gathered in recorded_, and the channel count and peak taken from core_.
class StudioTest : public ::testing::Test {
protected:
    // The default options are installed before create(), and the core is fetched before
    // initialize(), the order the voice pool test repeats. A failed ASSERT here makes gtest skip
    // the test body, but TearDown() still runs.
    void SetUp() override {
        // Each row is an event name, its bus, whether it loops, and its length in frames. Lengths
        // are multiples of kFramesPerUpdate, so tests can count in updates: pig0 lasts 6 and esa
        // 30, while daytime and kouhai start over after 10.
        writeBanks(dir_.path(), {{"pig0", "bus:/SE", false, kFramesPerUpdate * 6},
                                 {"esa", "bus:/SE", false, kFramesPerUpdate * 30},
                                 {"daytime", "bus:/BGM", true, kFramesPerUpdate * 10},
                                 {"kouhai", "bus:/NOTPAUSE_BGM", true, kFramesPerUpdate * 10}});
        audio::setDefaultRuntimeOptions(recorded_.options());
        ASSERT_EQ(audio::StudioSystem::create(&system_), Result::Ok);
        ASSERT_EQ(system_->getCoreSystem(&core_), Result::Ok);
        ASSERT_EQ(system_->initialize(64, audio::kStudioInitNormal, audio::kCoreInitNormal), Result::Ok);
    }

    // system_ is null when create() failed or when a test released the system itself, hence the
    // check. The default options belong to the process, so they are reset to keep one test's
    // settings out of the next.
    void TearDown() override {
        if (system_) system_->release();
        audio::setDefaultRuntimeOptions({});
    }

    // A failed ASSERT leaves only this helper, not the calling test. The handles stay in the
    // fixture so that a test can unload the banks later.
    void loadBoth() {
        ASSERT_EQ(system_->loadBankFile(file("Master.bank"), audio::kLoadBankNormal, &master_), Result::Ok);
        ASSERT_EQ(system_->loadBankFile(file("Master.strings.bank"), audio::kLoadBankNormal, &strings_), Result::Ok);
    }

    std::string file(const std::string& name) const { return (dir_.path() / name).string(); }

    // Checks with EXPECT because ASSERT cannot be used in a function that returns a value. The
    // volume is set before start(), so the logged start already carries it. The instance is not
    // released here: a caller that wants it freed at its end calls release() on the result.
    audio::EventInstance play(const std::string& path, float volume = 1.0f) {
        audio::EventDescription description;
        EXPECT_EQ(system_->getEvent(path, &description), Result::Ok) << path;
        audio::EventInstance instance;
        EXPECT_EQ(description.createInstance(&instance), Result::Ok);
        instance.setVolume(volume);
        EXPECT_EQ(instance.start(), Result::Ok);
        return instance;
    }

    void step(int updates) {
        for (int i = 0; i < updates; ++i) ASSERT_EQ(system_->update(), Result::Ok);
    }

    // Starts at -1, so a call that wrote nothing could not pass for an idle mixer.
    int channels() const {
        int n = -1;
        core_->getChannelsPlaying(&n);
        return n;
    }

    // Reports what the device last mixed, so a change of volume shows only after another step().
    float peak() const { return core_->nullDevice()->lastPeak(); }

    TempDir dir_;
    Recorded recorded_;
    // Owned by the fixture and ended by release() in TearDown(). A test that releases it early
    // must set it to null or put a new system in its place, or it would be released twice.
    audio::StudioSystem* system_ = nullptr;
    audio::CoreSystem* core_ = nullptr;
    audio::Bank master_, strings_;
};

TEST_F(StudioTest, CreateRefusesAnotherHeaderVersion) {
    // A deliberately bogus non-null pointer: the check for nullptr below then proves that a
    // refused create() clears its output. It must not be dereferenced.
    audio::StudioSystem* other = reinterpret_cast<audio::StudioSystem*>(1);
    // 0x00020300 differs from the accepted 0x00020299 above the lowest byte, 0x000203 against
    // 0x000202, and that difference is what gets refused.
    EXPECT_EQ(audio::StudioSystem::create(&other, 0x00020300), Result::ErrHeaderMismatch);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(audio::StudioSystem::create(&other, 0x00020299), Result::Ok);  // another patch level is fine
    // Between create() and initialize() the system exists but refuses work, with a code of its own
    // rather than a missing-file or handle error.
    EXPECT_EQ(other->update(), Result::ErrUninitialized);
    audio::Bank bank;
    EXPECT_EQ(other->loadBankFile(file("Master.bank"), 0, &bank), Result::ErrUninitialized);
    // This second system is not the fixture's, so TearDown() would not release it.
    other->release();
}

// SetUp() has already initialized the system, so both a format change and a second initialize()
// come too late, even with arguments that ask for defaults.
TEST_F(StudioTest, FormatIsFixedAtInitialisation) {
    EXPECT_EQ(core_->setSoftwareFormat(0, audio::SpeakerMode::Default, 0), Result::ErrInitialized);
    EXPECT_EQ(system_->initialize(64, 0, 0), Result::ErrInitialized);
    std::string output;
    EXPECT_EQ(core_->getOutputName(&output), Result::Ok);
    EXPECT_EQ(output, "null");
    int rate = 0;
    // The other two outputs are passed as null because only the rate is wanted. rate starts at 0,
    // so the comparison also shows that it was written.
    core_->getSoftwareFormat(&rate, nullptr, nullptr);
    EXPECT_EQ(rate, kRate);
}

TEST_F(StudioTest, BankLoadFailuresHaveTheirCodesAndLeaveNothingBehind) {
    audio::Bank bank;
    EXPECT_EQ(system_->loadBankFile(file("missing.bank"), 0, &bank), Result::ErrFileNotFound);
    EXPECT_FALSE(bank.isValid());
    // A missing file is told by the result alone; only the two unreadable banks below add a
    // diagnostic line.
    EXPECT_TRUE(recorded_.diagnostics.empty());

    // A bank whose manifest names a bus nobody defines.
    writeBytes(dir_.path() / "bad.bank",
               std::vector<uint8_t>({'p', 'i', 'g', 'f', 'a', 'r', 'm', '-',  'b', 'a', 'n', 'k', ' ', '1', '\n',
                                     'e', 'v', 'e', 'n', 't', ' ', 'e', ' ',  'b', 'u', 's', '=', 'x', ' ', 'd',
                                     'a', 't', 'a', '=', '0', '+', '0', '\n', 'd', 'a', 't', 'a', '\n'}));
    EXPECT_EQ(system_->loadBankFile(file("bad.bank"), 0, &bank), Result::ErrFileBad);
    writeBytes(dir_.path() / "garbage.bank", {0, 1, 2, 3});
    EXPECT_EQ(system_->loadBankFile(file("garbage.bank"), 0, &bank), Result::ErrFileBad);
    EXPECT_EQ(recorded_.diagnostics.size(), 2u);  // one line per bad bank, naming the file
    EXPECT_NE(recorded_.diagnostics[0].find("bad.bank"), std::string::npos);

    // Loading the good pair after three failures shows that none of them left something in the
    // way.
    loadBoth();
    EXPECT_EQ(system_->loadBankFile(file("Master.bank"), 0, &bank), Result::ErrBankAlreadyLoaded);
    int events = 0;
    EXPECT_EQ(master_.getEventCount(&events), Result::Ok);
    // The four events written in SetUp(). The refused second load neither added events nor
    // disturbed the first bank's handle.
    EXPECT_EQ(events, 4);
}

// The events and buses live in Master.bank, but their paths come from Master.strings.bank. Until
// that is loaded, a lookup fails with the same code as a path that does not exist.
TEST_F(StudioTest, PathsResolveOnlyWithTheStringsBank) {
    ASSERT_EQ(system_->loadBankFile(file("Master.bank"), 0, &master_), Result::Ok);
    audio::EventDescription description;
    audio::Bus bus;
    EXPECT_EQ(system_->getEvent("event:/pig0", &description), Result::ErrEventNotFound);
    EXPECT_EQ(system_->getBus("bus:/SE", &bus), Result::ErrEventNotFound);
    ASSERT_EQ(system_->loadBankFile(file("Master.strings.bank"), 0, &strings_), Result::Ok);
    EXPECT_EQ(system_->getEvent("event:/pig0", &description), Result::Ok);
    EXPECT_EQ(system_->getBus("bus:/SE", &bus), Result::Ok);
    std::string path;
    description.getPath(&path);
    EXPECT_EQ(path, "event:/pig0");
    EXPECT_EQ(system_->getEvent("event:/nothing", &description), Result::ErrEventNotFound);
    // description was valid from the lookup of pig0, so this shows that a failed lookup clears the
    // handle instead of leaving the old event in it.
    EXPECT_FALSE(description.isValid());
    EXPECT_EQ(system_->getBus("bus:/NOPE", &bus), Result::ErrEventNotFound);
}

// Two instances of the same effect, one released and one kept, run side by side to show that
// release() decides what happens at the end of the sound, not when it ends.
TEST_F(StudioTest, ReleasedEffectIsFreedWhenItEnds) {
    loadBoth();
    audio::EventInstance kept = play("event:/pig0");
    audio::EventInstance released = play("event:/pig0");
    EXPECT_EQ(released.release(), Result::Ok);
    EXPECT_EQ(channels(), 2);
    // pig0 lasts 6 updates. After 5 both instances still sound and the released handle is still
    // valid; two more updates make 7 and carry both past their end.
    step(5);
    EXPECT_EQ(channels(), 2);
    EXPECT_TRUE(released.isValid());
    EXPECT_GT(peak(), 0.1f);
    step(2);
    EXPECT_EQ(channels(), 0);
    EXPECT_FALSE(released.isValid());
    EXPECT_EQ(released.setVolume(1.0f), Result::ErrInvalidHandle);
    ASSERT_TRUE(kept.isValid());  // not released: stays, stopped, until its owner frees it
    audio::PlaybackState state = audio::PlaybackState::Playing;
    EXPECT_EQ(kept.getPlaybackState(&state), Result::Ok);
    EXPECT_EQ(state, audio::PlaybackState::Stopped);
    EXPECT_EQ(kept.start(), Result::Ok);  // and can play again
    EXPECT_EQ(channels(), 1);
}

TEST_F(StudioTest, LoopingMusicPlaysOnUntilItsBusStopsIt) {
    loadBoth();
    audio::EventInstance music = play("event:/daytime");
    music.release();
    audio::EventInstance effect = play("event:/esa");
    // A hundred updates are ten rounds of daytime's 10 and well past esa's 30. The music was
    // released at once, but since it loops it has no end at which to be freed.
    step(100);
    EXPECT_TRUE(music.isValid());
    audio::Bus bgm, se;
    ASSERT_EQ(system_->getBus("bus:/BGM", &bgm), Result::Ok);
    ASSERT_EQ(system_->getBus("bus:/SE", &se), Result::Ok);
    step(1);
    EXPECT_EQ(channels(), 1);  // the effect ended long ago
    // effect was never released, so its handle survived the end of the sound and can start again.
    // That puts one voice on each of the two buses before the music bus is stopped.
    EXPECT_EQ(effect.start(), Result::Ok);
    EXPECT_EQ(bgm.stopAllEvents(audio::StopMode::Immediate), Result::Ok);
    EXPECT_EQ(channels(), 1);  // only the music bus was stopped
    // The channel is gone right after stopAllEvents(), while the handle is checked only after one
    // more update. Stopping gives the released music the end it lacked, so it is freed like a
    // finished effect.
    step(1);
    EXPECT_FALSE(music.isValid());
}

// The bus is silenced before the event starts, so the volume must also reach instances that start
// later, and raising it must reach one that is already playing.
TEST_F(StudioTest, BusVolumeScalesWhatIsHeardAndIsReported) {
    loadBoth();
    audio::Bus bgm;
    ASSERT_EQ(system_->getBus("bus:/BGM", &bgm), Result::Ok);
    EXPECT_EQ(bgm.setVolume(0.0f), Result::Ok);
    play("event:/daytime", 0.8f).release();
    step(3);
    EXPECT_EQ(peak(), 0.0f);
    // A silent voice still holds its channel: volume 0 does not stop it.
    EXPECT_EQ(channels(), 1);
    EXPECT_EQ(bgm.setVolume(1.0f), Result::Ok);
    step(2);
    EXPECT_GT(peak(), 0.3f);
    // A negative volume is refused and changes nothing: the bus still reports 1.0.
    EXPECT_EQ(bgm.setVolume(-1.0f), Result::ErrInvalidParam);
    float volume = 0;
    bgm.getVolume(&volume);
    EXPECT_EQ(volume, 1.0f);

    using Kind = audio::AudioLogEntry::Kind;
    // Exactly three entries, in the order of the calls: bus to 0, start, bus to 1. The refused -1
    // is not logged, and the instance volume of 0.8 set before start() has no entry of its own but
    // appears in the start's.
    ASSERT_EQ(recorded_.log.size(), 3u);
    EXPECT_EQ(recorded_.log[0].kind, Kind::BusVolume);
    EXPECT_EQ(recorded_.log[0].bus, "bus:/BGM");
    EXPECT_EQ(recorded_.log[1].kind, Kind::InstanceStarted);
    EXPECT_EQ(recorded_.log[1].event, "event:/daytime");
    EXPECT_EQ(recorded_.log[1].bus, "bus:/BGM");
    EXPECT_FLOAT_EQ(recorded_.log[1].volume, 0.8f);
    EXPECT_EQ(recorded_.log[2].kind, Kind::BusVolume);
    EXPECT_FLOAT_EQ(recorded_.log[2].volume, 1.0f);
}

TEST_F(StudioTest, SuspendedMixerStopsTime) {
    loadBoth();
    play("event:/pig0").release();
    EXPECT_EQ(core_->mixerSuspend(), Result::Ok);
    // Sixty updates would be ten times pig0's length, yet the voice is still there and nothing is
    // heard. update() itself keeps returning Ok while the mixer is suspended.
    step(60);
    EXPECT_EQ(channels(), 1);
    EXPECT_EQ(peak(), 0.0f);
    EXPECT_EQ(core_->mixerResume(), Result::Ok);
    // Seven updates end the sound of six, as they would from a fresh start, and the channel goes
    // free again.
    step(7);
    EXPECT_EQ(channels(), 0);
}

TEST_F(StudioTest, SampleDataLoadsUpFrontOrOnFirstStart) {
    loadBoth();
    audio::EventDescription pig, esa;
    ASSERT_EQ(system_->getEvent("event:/pig0", &pig), Result::Ok);
    ASSERT_EQ(system_->getEvent("event:/esa", &esa), Result::Ok);
    // Starts at a value the test never expects, so a call that wrote nothing would be noticed.
    audio::LoadingState state = audio::LoadingState::Error;
    pig.getSampleLoadingState(&state);
    EXPECT_EQ(state, audio::LoadingState::Unloaded);
    EXPECT_EQ(pig.loadSampleData(), Result::Ok);
    pig.getSampleLoadingState(&state);
    EXPECT_EQ(state, audio::LoadingState::Loaded);
    // No loadSampleData() for esa: starting the instance loads its data on the way.
    play("event:/esa");
    esa.getSampleLoadingState(&state);
    EXPECT_EQ(state, audio::LoadingState::Loaded);
    EXPECT_EQ(esa.unloadSampleData(), Result::Ok);  // stops what plays from that data
    EXPECT_EQ(channels(), 0);
}

TEST_F(StudioTest, BrokenSampleDataFailsItsEventOnly) {
    audio::BankBuilder master, strings;
    master.addBus("se");
    // A RIFF/WAVE header with no chunks behind it. The bank as a whole is well formed and loads,
    // so the error shows only when this event's samples are decoded.
    master.addEvent("bad", "se", false, {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    master.addEvent("good", "se", false, sineWav(1000));
    strings.addString("bad", "event:/bad");
    strings.addString("good", "event:/good");
    writeBytes(dir_.path() / "odd.bank", master.bytes());
    writeBytes(dir_.path() / "odd.strings.bank", strings.bytes());
    ASSERT_EQ(system_->loadBankFile(file("odd.bank"), 0, &master_), Result::Ok);
    ASSERT_EQ(system_->loadBankFile(file("odd.strings.bank"), 0, &strings_), Result::Ok);
    audio::EventDescription bad;
    ASSERT_EQ(system_->getEvent("event:/bad", &bad), Result::Ok);
    EXPECT_EQ(bad.loadSampleData(), Result::ErrFileBad);
    audio::EventInstance instance;
    // Creating an instance needs no sample data and therefore succeeds; the failure comes at
    // start().
    ASSERT_EQ(bad.createInstance(&instance), Result::Ok);
    EXPECT_EQ(instance.start(), Result::ErrFileBad);
    // Loading and starting each report the failure, so a failed decode is tried again rather than
    // remembered in silence.
    EXPECT_EQ(recorded_.diagnostics.size(), 2u);
    EXPECT_NE(recorded_.diagnostics[0].find("event:/bad"), std::string::npos);
    // The event from the same bank, on the same bus, is unaffected.
    play("event:/good");
    EXPECT_EQ(channels(), 1);
}

// One handle of each kind that the bank provides is taken before unload(), and all of them must
// turn invalid together, the looping music included.
TEST_F(StudioTest, UnloadingTheBankSilencesAndInvalidatesItsHandles) {
    loadBoth();
    audio::EventDescription daytime;
    ASSERT_EQ(system_->getEvent("event:/daytime", &daytime), Result::Ok);
    audio::EventInstance music = play("event:/daytime");
    audio::Bus bgm;
    ASSERT_EQ(system_->getBus("bus:/BGM", &bgm), Result::Ok);
    EXPECT_EQ(master_.unload(), Result::Ok);
    // The voice stops within unload() itself, with no update in between.
    EXPECT_EQ(channels(), 0);
    EXPECT_FALSE(daytime.isValid());
    EXPECT_FALSE(music.isValid());
    EXPECT_FALSE(bgm.isValid());
    EXPECT_EQ(music.start(), Result::ErrInvalidHandle);
    EXPECT_EQ(bgm.setVolume(1.0f), Result::ErrInvalidHandle);
    // The bank's own handle is spent as well: a second unload() reports an invalid handle.
    EXPECT_EQ(master_.unload(), Result::ErrInvalidHandle);
    // Updates must keep succeeding when events and voices have vanished between two of them.
    step(3);
    // Loaded again, the same paths work.
    ASSERT_EQ(system_->loadBankFile(file("Master.bank"), 0, &master_), Result::Ok);
    // The strings bank was never unloaded, so reloading Master.bank alone is enough for the path
    // to resolve. The old handles are not used again; play() fetches new ones.
    play("event:/daytime");
    EXPECT_EQ(channels(), 1);
}

// The bus, the event and the names sit in three separate banks, so the bus can be taken away while
// the event's own bank stays loaded.
TEST_F(StudioTest, EventWhoseBusLeftWithAnotherBankFailsToStart) {
    audio::BankBuilder buses, events, strings;
    buses.addBus("shared");
    events.addEvent("e", "shared", false, sineWav(1000));
    strings.addString("e", "event:/e");
    writeBytes(dir_.path() / "buses.bank", buses.bytes());
    writeBytes(dir_.path() / "events.bank", events.bytes());
    writeBytes(dir_.path() / "strings.bank", strings.bytes());
    audio::Bank busBank, eventBank, stringBank;
    // A bank whose event names a bus is refused until the bank with that bus is loaded. The same
    // file loads two lines further down, so the refusal does not mark it as loaded.
    ASSERT_EQ(system_->loadBankFile(file("events.bank"), 0, &eventBank), Result::ErrFileBad);  // bus unknown yet
    ASSERT_EQ(system_->loadBankFile(file("buses.bank"), 0, &busBank), Result::Ok);
    ASSERT_EQ(system_->loadBankFile(file("events.bank"), 0, &eventBank), Result::Ok);
    ASSERT_EQ(system_->loadBankFile(file("strings.bank"), 0, &stringBank), Result::Ok);
    audio::EventInstance instance = play("event:/e");
    EXPECT_EQ(busBank.unload(), Result::Ok);
    EXPECT_EQ(channels(), 0);
    // The instance belongs to the events bank, which is still loaded, so this is not
    // ErrInvalidHandle: what can no longer be found is the bus it plays on.
    EXPECT_EQ(instance.start(), Result::ErrEventNotFound);
}

TEST_F(StudioTest, HandlesOutliveTheSystemHarmlessly) {
    loadBoth();
    audio::EventDescription pig;
    ASSERT_EQ(system_->getEvent("event:/pig0", &pig), Result::Ok);
    audio::EventInstance instance = play("event:/pig0");
    system_->release();
    // Keeps TearDown() from releasing the system a second time.
    system_ = nullptr;
    EXPECT_FALSE(pig.isValid());
    EXPECT_EQ(instance.stop(audio::StopMode::Immediate), Result::ErrInvalidHandle);
    audio::EventInstance none;
    // Each handle kind answers with ErrInvalidHandle instead of reaching into the released system,
    // even the bank handle held by the fixture.
    EXPECT_EQ(pig.createInstance(&none), Result::ErrInvalidHandle);
    EXPECT_EQ(master_.unload(), Result::ErrInvalidHandle);
}

// initialize() asks for 2048 channels but the options allow 2 voices, and the smaller number
// decides.
TEST_F(StudioTest, VoicePoolSmallerThanTheBudgetRefusesWhenFull) {
    audio::RuntimeOptions options = recorded_.options();
    options.maxVoices = 2;
    audio::setDefaultRuntimeOptions(options);
    // SetUp()'s system was made with the old options, so it is replaced by a new one, built in the
    // same order. Loading the banks comes after that, since the old system's banks went with it.
    system_->release();
    ASSERT_EQ(audio::StudioSystem::create(&system_), Result::Ok);
    ASSERT_EQ(system_->getCoreSystem(&core_), Result::Ok);
    ASSERT_EQ(system_->initialize(2048, 0, 0), Result::Ok);
    loadBoth();
    // The returned handles are dropped without release(); the two instances play on and fill the
    // pool.
    play("event:/pig0");
    play("event:/pig0");
    audio::EventDescription pig;
    system_->getEvent("event:/pig0", &pig);
    audio::EventInstance third;
    pig.createInstance(&third);
    // A full pool refuses the newcomer and leaves the two playing voices alone; none is taken
    // over.
    EXPECT_EQ(third.start(), Result::ErrChannelAlloc);
    EXPECT_EQ(channels(), 2);
}

TEST(Backend, AutomaticChoiceHonoursTheDummyDriver) {
    // With SDL_AUDIODRIVER=dummy no device is tried at all, and nothing is reported.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Declared before the device that receives a pointer to it, so it is destroyed after it.
    audio::Mixer mixer(4);
    std::vector<std::string> lines;
    auto device = audio::openOutputDevice(audio::Backend::Automatic, &mixer, 44100, 2,
                                          [&](const std::string& line) { lines.push_back(line); });
    ::unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(device, nullptr);
    EXPECT_STREQ(device->name(), "null");
    EXPECT_TRUE(lines.empty());
}

// The maker is cleared for the whole process, so the tests below that need SDL call useSdlAudio()
// themselves instead of relying on the order of the tests.
TEST(Backend, AProgramWithoutSdlAudioPlaysOnTheNullDevice) {
    // The SDL device is a target of its own: a program that does not install it gets the
    // null device, silently when it let the runtime choose, with one line when it asked for SDL.
    audio::setSoundDeviceMaker(nullptr);
    audio::Mixer mixer(4);
    std::vector<std::string> lines;
    auto sink = [&](const std::string& line) { lines.push_back(line); };
    auto automatic = audio::openOutputDevice(audio::Backend::Automatic, &mixer, 44100, 2, sink);
    EXPECT_STREQ(automatic->name(), "null");
    EXPECT_TRUE(lines.empty());
    // Even an explicit request for SDL yields a usable device; the only sign of the substitution
    // is the name and the one line in lines.
    auto sdl = audio::openOutputDevice(audio::Backend::Sdl, &mixer, 44100, 2, sink);
    EXPECT_STREQ(sdl->name(), "null");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no SDL audio"), std::string::npos);
}

TEST(Backend, NoSoundDeviceMeansTheNullDeviceAndOneLine) {
    audio::useSdlAudio();
    // On a machine without a sound card SDL cannot open a device: the null device takes
    // over with one line. Where a device exists, SDL plays and nothing is reported.
    audio::Mixer mixer(4);
    std::vector<std::string> lines;
    auto device = audio::openOutputDevice(audio::Backend::Sdl, &mixer, 44100, 2,
                                          [&](const std::string& line) { lines.push_back(line); });
    ASSERT_NE(device, nullptr);
    // Both outcomes pass, because the result depends on the machine running the test. The cast
    // below is valid only because the name was checked here.
    if (std::string(device->name()) == "null") {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("null device"), std::string::npos);
        // Nobody hears the stand-in: a loud sound is not mixed, yet it still plays out and ends.
        const auto* null = static_cast<const audio::NullDevice*>(device.get());
        audio::PcmData pcm;
        pcm.samples.assign(1000, 20000);
        audio::VoiceId voice = mixer.start(&pcm, 0, 1.0f, false);
        device->update();
        // A peak of 0 with frames counted is the point: time moves on for the voice although no
        // samples are mixed.
        EXPECT_EQ(null->lastPeak(), 0.0f);
        EXPECT_GT(null->framesMixed(), 0);
        // At most ten more updates for 1000 samples; the bound keeps a voice that never ends from
        // hanging the test.
        for (int i = 0; i < 10 && mixer.isPlaying(voice); ++i) device->update();
        EXPECT_FALSE(mixer.isPlaying(voice));
    } else {
        EXPECT_TRUE(lines.empty());
    }
    device->close();
}

TEST(Backend, SdlThreadMixesWhileTheMainThreadChangesVoices) {
    audio::useSdlAudio();
    // SDL's dummy driver runs a real audio thread without hardware: the callback mixes
    // while this thread starts, levels and stops voices (a race shows under TSan).
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio::Mixer mixer(8);
    // The report sink may be null. The environment variable is needed only while the device opens
    // and is removed right after.
    auto device = audio::openOutputDevice(audio::Backend::Sdl, &mixer, 44100, 2, nullptr);
    ::unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(device, nullptr);
    if (std::string(device->name()) != "sdl") GTEST_SKIP() << "this SDL has no dummy driver";
    audio::PcmData pcm;
    pcm.samples.assign(4410, 1000);
    // Each round starts a voice on bus 0, 1 or 2, looping on even rounds, then levels and stops
    // it. The device pauses at rounds 0, 200, up to 2800 and resumes at 100, 300, up to 2900, so
    // voices change in both states.
    for (int i = 0; i < 3000; ++i) {
        audio::VoiceId voice = mixer.start(&pcm, i % 3, 1.0f, i % 2 == 0);
        mixer.setVolume(voice, 0.5f);
        mixer.setBusVolume(i % 3, float(i % 10) / 10.0f);
        mixer.stop(voice, i % 4 == 0);
        if (i % 100 == 0) device->setPaused(i % 200 == 0);
    }
    device->setPaused(false);
    // The same three buses the loop used. Nothing may still count as playing after this, whatever
    // the callback was doing.
    for (int bus = 0; bus < 3; ++bus) mixer.stopBus(bus, false);
    EXPECT_EQ(mixer.playingCount(), 0);
    // The mixer was given a pointer to pcm, and pcm is destroyed before the device when the test
    // returns. Stopping the buses and closing first keeps the audio thread away from the samples.
    device->close();
}

}  // namespace
