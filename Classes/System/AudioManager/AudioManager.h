#pragma once
// The single owner of sound: one studio system with the master bank, background music as
// one running event at a time and sound effects as fire-and-forget events, obeying the
// player's switches "bgm" and "se". Effects are named by SoundEffect (their events'
// names in kSeNames) and music by name from kBgmNames. All calls come from the main thread.
#include <map>
#include <string>

#include "audio/Studio.h"

// The sound effects, in the order of AudioManager::kSeNames (the bank's event names).
enum class SoundEffect {
    Battle,
    Button,
    Car,
    Charin,
    Dog,
    Eat00,
    Eat01,
    Eat02,
    Eat03,
    Esa,
    Pig0,
    Pig1,
    Pighouse,
    Popup,
    Result,
    Newface,
    Count
};

// The eating sound of enemy kind `kind` ("eat00" .. "eat03").
constexpr SoundEffect eatingSound(int kind) {
    return static_cast<SoundEffect>(static_cast<int>(SoundEffect::Eat00) + kind);
}

class AudioManager {
public:
    static constexpr int kSeCount = static_cast<int>(SoundEffect::Count);
    static constexpr int kBgmCount = 5;
    // The effects' event names, indexed by SoundEffect: "battle" .. "newface".
    static const char* const kSeNames[kSeCount];
    static const char* const kBgmNames[kBgmCount];
    // New effects are dropped while more channels than this are playing.
    static constexpr int kMaxChannelsForSe = 12;

    // False after init, true after destroy; the application skips suspend and resume then.
    static bool s_die;

    static AudioManager* getInstance();

    // Creates and initialises the runtime; each failing step is logged and the next tried.
    void init();
    // Loads the master and strings banks, the events and the three buses.
    void loadBank();
    // Starts music unless it is the music playing now; the integer is not used. With
    // "bgm" off the music starts silenced (its buses at 0), so switching "bgm" on with
    // setBackgroundMusicVolume makes it heard without a restart.
    void playBackgroundMusic(const std::string& name, int loop = -1, float volume = 1.0f);
    // The same steps; which bus the music plays on is set in the bank ("kouhai" plays
    // on "bus:/NOTPAUSE_BGM").
    void playBackgroundMusicNotPause(const std::string& name, int loop = -1, float volume = 1.0f);
    // One effect, unless "se" is off or too many channels are busy.
    void playSe(SoundEffect effect, float volume = 1.0f, bool unused = false);
    // Forgets the current music and stops everything on both music buses at once.
    void stop();
    void setBackgroundMusicVolume(float volume);
    // Suspends / resumes the mixer (background, videos).
    void suspned();
    void resume();
    // Advances the runtime; once per frame.
    void update();
    // Shuts down; only the first call does anything.
    void destroy();

    const std::string& getCurrentMusic() const { return currentBgm_; }
    float getBackgroundMusicVolume() const { return bgmVolume_; }
    bool isDestroyed() const { return destroyed_; }
    // Channels the mixer plays now (0 without a runtime).
    int getChannelsPlaying() const;
    // The runtime, for checks by tests and tools; null before init and after destroy.
    audio::StudioSystem* getStudioSystem() const { return system_; }

    // Releases everything and returns to the state of a fresh process, for tests.
    void resetForTests();

private:
    AudioManager() = default;
    void startMusic(const std::string& name, float volume);
    void setMusicBusVolumes(float volume);

    audio::StudioSystem* system_ = nullptr;
    audio::CoreSystem* coreSystem_ = nullptr;
    audio::Bank masterBank_;
    audio::Bank stringsBank_;
    audio::Bus bgmBus_;
    audio::Bus notPauseBgmBus_;
    audio::Bus seBus_;
    std::map<std::string, audio::EventDescription> events_;
    float bgmVolume_ = 1.0f;
    std::string currentBgm_;
    bool destroyed_ = false;
};
