/*
 * Runs sound on an FMOD Studio system: init creates it, loadBank fills the event map and the three
 * buses, and the play methods look events up by name in that map. init has to come before
 * loadBank, and update has to run regularly for the system to advance. Music is controlled through
 * its two buses and the remembered name, since no instance handle is kept. After destroy the
 * system pointers are null and the event map is empty.
 */
#include "Classes/System/AudioManager/AudioManager.h"

#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/platform/FileUtils.h"

namespace {

constexpr unsigned kStudioHeaderVersion = 0x20216;
constexpr int kVirtualChannels = 2048;

const char* const kMasterBankUrl = "file:///android_asset/sound/Master.bank";
const char* const kStringsBankUrl = "file:///android_asset/sound/Master.strings.bank";
// The phone's packaged assets; here they are found through the search paths.
const char* const kAssetScheme = "file:///android_asset/";

// The file a bank address names: the asset part looked up through the search paths.
// Empty when no search path holds it, which loading reports as a missing file (never a
// file of that name that happens to lie in the working directory).
std::string bankFile(const std::string& url) {
    std::string name = url.rfind(kAssetScheme, 0) == 0 ? url.substr(std::string(kAssetScheme).size()) : url;
    return engine::FileUtils::getInstance()->fullPathForFilename(name);
}

// A switch the player has never stored counts as on.
bool switchOn(const char* key) { return UserDefaultCache::getInstance()->getBoolForKey(key, true); }

}  // namespace

// The order must match the enum, because playSe uses the enum value as the index: Esa is 9, and
// entry 9 is "esa".
const char* const AudioManager::kSeNames[kSeCount] = {
        "battle", "button", "car",  "charin", "dog",      "eat00", "eat01",  "eat02",
        "eat03",  "esa",    "pig0", "pig1",   "pighouse", "popup", "result", "newface",
};

const char* const AudioManager::kBgmNames[kBgmCount] = {"boost", "daytime", "enemy", "kouhai", "nighttime"};

bool AudioManager::s_die = false;

AudioManager* AudioManager::getInstance() {
    static AudioManager instance;
    return &instance;
}

void AudioManager::init() {
    using audio::Result;
    // A live system is kept. destroy nulls the pointer, so a later init builds a new one.
    if (system_) return;
    Result result = audio::StudioSystem::create(&system_, kStudioHeaderVersion);
    if (result != Result::Ok) GAME_LOG(sret("fmoderror m_system->FMOD::Studio::System::create Result: %d", result));

    // A missing object is replaced by an error result instead of being dereferenced, here and in
    // the next steps; if create yields no system, four lines are logged.
    result = system_ ? system_->getCoreSystem(&coreSystem_) : Result::ErrInvalidHandle;
    if (result != Result::Ok) GAME_LOG(sret("fmoderror m_system->getCoreSystem Result: %d", result));

    // FMOD takes the software format only before the system is initialised, so this must stay
    // ahead of initialize.
    result = coreSystem_ ? coreSystem_->setSoftwareFormat(0, audio::SpeakerMode::Default, 0) : Result::ErrInvalidHandle;
    if (result != Result::Ok) GAME_LOG(sret("fmoderror m_coreSystem->setSoftwareFormat Result: %d", result));

    result = system_ ? system_->initialize(kVirtualChannels, audio::kStudioInitNormal, audio::kCoreInitNormal, nullptr)
                     : Result::ErrInvalidHandle;
    if (result != Result::Ok) GAME_LOG(sret("fmoderror m_system->initialize Result: %d", result));

    destroyed_ = false;
    s_die = false;
}

void AudioManager::loadBank() {
    using audio::Result;
    if (!system_) {
        GAME_LOG(sret("fmoderror m_system->loadBankFile Master.bank Result: %d", Result::ErrInvalidHandle));
        return;
    }
    Result result = system_->loadBankFile(bankFile(kMasterBankUrl), audio::kLoadBankNormal, &masterBank_);
    if (result != Result::Ok) GAME_LOG(sret("fmoderror m_system->loadBankFile Master.bank Result: %d", result));
    // FMOD resolves paths such as "event:/car" and "bus:/SE" through the strings bank, so both
    // banks are loaded before the lookups below.
    result = system_->loadBankFile(bankFile(kStringsBankUrl), audio::kLoadBankNormal, &stringsBank_);
    if (result != Result::Ok) GAME_LOG(sret("fmoderror m_system->loadBankFile Master.strings.bank Result: %d", result));

    // A missing event is left out, so playing it makes no sound. It is logged when the
    // banks themselves loaded; otherwise the bank's line above already says why.
    bool banksLoaded = masterBank_.isValid() && stringsBank_.isValid();
    auto loadEvent = [this, banksLoaded](const char* name, bool loadSamples) {
        audio::EventDescription description;
        Result r = system_->getEvent(std::string("event:/") + name, &description);
        if (r == Result::Ok && loadSamples) r = description.loadSampleData();
        // An effect whose sample data can't be requested is left out too, not just one whose event
        // is missing.
        if (r != Result::Ok) {
            if (banksLoaded) GAME_LOG(sret("fmoderror m_system->getEvent event:/%s Result: %d", name, r));
            return;
        }
        events_[name] = description;
    };
    for (const char* name : kBgmNames) loadEvent(name, false);
    // Effects get their sample data loaded ahead, so the first play needn't wait for it; music is
    // registered without that.
    for (const char* name : kSeNames) loadEvent(name, true);

    result = system_->getBus("bus:/BGM", &bgmBus_);
    if (result != Result::Ok) GAME_LOG(sret("fmoderror m_system->getBus bus:/BGM Result: %d", result));
    result = system_->getBus("bus:/NOTPAUSE_BGM", &notPauseBgmBus_);
    if (result != Result::Ok) GAME_LOG(sret("fmoderror m_system->getBus bus:/NOTPAUSE_BGM Result: %d", result));
    result = system_->getBus("bus:/SE", &seBus_);
    if (result != Result::Ok) GAME_LOG(sret("fmoderror m_system->getBus bus:/SE Result: %d", result));
}

void AudioManager::playBackgroundMusic(const std::string& name, int, float volume) { startMusic(name, volume); }

void AudioManager::playBackgroundMusicNotPause(const std::string& name, int, float volume) { startMusic(name, volume); }

void AudioManager::startMusic(const std::string& name, float volume) {
    bool heard = switchOn("bgm");
    if (name == currentBgm_) return;  // the running music is neither restarted nor re-levelled

    currentBgm_.clear();
    bgmBus_.stopAllEvents(audio::StopMode::Immediate);
    notPauseBgmBus_.stopAllEvents(audio::StopMode::Immediate);
    // Recorded before the lookup, so a name without an event still becomes the current music: the
    // old music is already stopped, and asking for the same name again returns early.
    currentBgm_ = name;

    // Silence lives on the buses rather than in the instance: an instance started at 0
    // would stay silent when the player switches music back on.
    setMusicBusVolumes(heard ? bgmVolume_ : 0.0f);

    auto it = events_.find(name);
    if (it == events_.end()) return;
    audio::EventInstance instance;
    if (it->second.createInstance(&instance) != audio::Result::Ok) return;
    instance.setVolume(volume);
    instance.start();
    // FMOD frees a released instance once it has stopped, so none has to be tracked; the music is
    // stopped through its bus.
    instance.release();
}

void AudioManager::setMusicBusVolumes(float volume) {
    for (audio::Bus* bus : {&bgmBus_, &notPauseBgmBus_}) {
        float current = -1.0f;
        // The volume is set only when it differs, and a bus that can't report its volume is left
        // alone.
        if (bus->getVolume(&current) == audio::Result::Ok && current != volume) bus->setVolume(volume);
    }
}

void AudioManager::playSe(SoundEffect effect, float volume, bool) {
    if (!switchOn("se") || !masterBank_.isValid()) return;
    const int index = static_cast<int>(effect);
    // Protects the array index, since eatingSound casts a plain number. It can't catch a wrong
    // effect inside the range: eatingSound(4) is 5 + 4 = 9, which is Esa.
    if (index < 0 || index >= kSeCount) {
        GAME_LOG(sret("AudioManager::playSe: no sound %d", index));
        return;
    }
    // With 12 channels busy the effect still plays; with 13 it is dropped.
    if (getChannelsPlaying() > kMaxChannelsForSe) return;
    auto it = events_.find(kSeNames[index]);
    if (it == events_.end()) return;
    audio::EventInstance instance;
    if (it->second.createInstance(&instance) != audio::Result::Ok) return;
    instance.setVolume(volume);
    instance.start();
    instance.release();
}

void AudioManager::stop() {
    // Without this, startMusic would take the stopped music for running and refuse to start it
    // again.
    currentBgm_.clear();
    bgmBus_.stopAllEvents(audio::StopMode::Immediate);
    notPauseBgmBus_.stopAllEvents(audio::StopMode::Immediate);
}

void AudioManager::setBackgroundMusicVolume(float volume) {
    // Kept for the next startMusic. The "bgm" switch isn't consulted here, so a caller that
    // silences music with 0 must set a volume again before later music can be heard.
    bgmVolume_ = volume;
    bgmBus_.setVolume(volume);
    notPauseBgmBus_.setVolume(volume);
}

void AudioManager::suspned() {
    if (coreSystem_) coreSystem_->mixerSuspend();
}

void AudioManager::resume() {
    if (coreSystem_) coreSystem_->mixerResume();
}

void AudioManager::update() {
    if (!destroyed_ && system_) system_->update();
}

// The order matters: effects stop and banks unload while the system still exists, then the system
// is released, and only then are the pointers and event descriptions that belonged to it dropped.
void AudioManager::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    seBus_.stopAllEvents(audio::StopMode::Immediate);
    stringsBank_.unload();
    masterBank_.unload();
    if (system_) system_->release();
    system_ = nullptr;
    coreSystem_ = nullptr;
    events_.clear();
    s_die = true;
}

int AudioManager::getChannelsPlaying() const {
    int channels = 0;
    if (coreSystem_) coreSystem_->getChannelsPlaying(&channels);
    return channels;
}

void AudioManager::resetForTests() {
    if (system_) system_->release();
    system_ = nullptr;
    coreSystem_ = nullptr;
    masterBank_ = audio::Bank();
    stringsBank_ = audio::Bank();
    bgmBus_ = notPauseBgmBus_ = seBus_ = audio::Bus();
    events_.clear();
    bgmVolume_ = 1.0f;
    currentBgm_.clear();
    destroyed_ = false;
    s_die = false;
}
