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

bool switchOn(const char* key) { return UserDefaultCache::getInstance()->getBoolForKey(key, true); }

}  // namespace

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
    if (m_system) return;
    Result result = audio::StudioSystem::create(&m_system, kStudioHeaderVersion);
    if (result != Result::Ok) GAME_LOG(sret("fmoderror m_system->FMOD::Studio::System::create Result: %d", result));

    result = m_system ? m_system->getCoreSystem(&m_coreSystem) : Result::ErrInvalidHandle;
    if (result != Result::Ok) GAME_LOG(sret("fmoderror m_system->getCoreSystem Result: %d", result));

    result = m_coreSystem ? m_coreSystem->setSoftwareFormat(0, audio::SpeakerMode::Default, 0)
                          : Result::ErrInvalidHandle;
    if (result != Result::Ok) GAME_LOG(sret("fmoderror m_coreSystem->setSoftwareFormat Result: %d", result));

    result = m_system
                     ? m_system->initialize(kVirtualChannels, audio::kStudioInitNormal, audio::kCoreInitNormal, nullptr)
                     : Result::ErrInvalidHandle;
    if (result != Result::Ok) GAME_LOG(sret("fmoderror m_system->initialize Result: %d", result));

    m_destroyed = false;
    s_die = false;
}

void AudioManager::loadBank() {
    using audio::Result;
    if (!m_system) {
        GAME_LOG(sret("fmoderror m_system->loadBankFile Master.bank Result: %d", Result::ErrInvalidHandle));
        return;
    }
    Result result = m_system->loadBankFile(bankFile(kMasterBankUrl), audio::kLoadBankNormal, &m_masterBank);
    if (result != Result::Ok) GAME_LOG(sret("fmoderror m_system->loadBankFile Master.bank Result: %d", result));
    result = m_system->loadBankFile(bankFile(kStringsBankUrl), audio::kLoadBankNormal, &m_stringsBank);
    if (result != Result::Ok) GAME_LOG(sret("fmoderror m_system->loadBankFile Master.strings.bank Result: %d", result));

    // A missing event is left out, so playing it makes no sound. It is logged when the
    // banks themselves loaded; otherwise the bank's line above already says why.
    bool banksLoaded = m_masterBank.isValid() && m_stringsBank.isValid();
    auto loadEvent = [this, banksLoaded](const char* name, bool loadSamples) {
        audio::EventDescription description;
        Result r = m_system->getEvent(std::string("event:/") + name, &description);
        if (r == Result::Ok && loadSamples) r = description.loadSampleData();
        if (r != Result::Ok) {
            if (banksLoaded) GAME_LOG(sret("fmoderror m_system->getEvent event:/%s Result: %d", name, r));
            return;
        }
        m_events[name] = description;
    };
    for (const char* name : kBgmNames) loadEvent(name, false);
    for (const char* name : kSeNames) loadEvent(name, true);

    result = m_system->getBus("bus:/BGM", &m_bgmBus);
    if (result != Result::Ok) GAME_LOG(sret("fmoderror m_system->getBus bus:/BGM Result: %d", result));
    result = m_system->getBus("bus:/NOTPAUSE_BGM", &m_notPauseBgmBus);
    if (result != Result::Ok) GAME_LOG(sret("fmoderror m_system->getBus bus:/NOTPAUSE_BGM Result: %d", result));
    result = m_system->getBus("bus:/SE", &m_seBus);
    if (result != Result::Ok) GAME_LOG(sret("fmoderror m_system->getBus bus:/SE Result: %d", result));
}

void AudioManager::playBackgroundMusic(const std::string& name, int, float volume) { startMusic(name, volume); }

void AudioManager::playBackgroundMusicNotPause(const std::string& name, int, float volume) { startMusic(name, volume); }

void AudioManager::startMusic(const std::string& name, float volume) {
    bool heard = switchOn("bgm");
    if (name == m_currentBgm) return;  // the running music is neither restarted nor re-levelled

    m_currentBgm.clear();
    m_bgmBus.stopAllEvents(audio::StopMode::Immediate);
    m_notPauseBgmBus.stopAllEvents(audio::StopMode::Immediate);
    m_currentBgm = name;

    // Silence lives on the buses rather than in the instance: an instance started at 0
    // would stay silent when the player switches music back on.
    setMusicBusVolumes(heard ? m_bgmVolume : 0.0f);

    auto it = m_events.find(name);
    if (it == m_events.end()) return;
    audio::EventInstance instance;
    if (it->second.createInstance(&instance) != audio::Result::Ok) return;
    instance.setVolume(volume);
    instance.start();
    instance.release();
}

void AudioManager::setMusicBusVolumes(float volume) {
    for (audio::Bus* bus : {&m_bgmBus, &m_notPauseBgmBus}) {
        float current = -1.0f;
        if (bus->getVolume(&current) == audio::Result::Ok && current != volume) bus->setVolume(volume);
    }
}

void AudioManager::playSe(SoundEffect effect, float volume, bool) {
    if (!switchOn("se") || !m_masterBank.isValid()) return;
    const int index = static_cast<int>(effect);
    if (index < 0 || index >= kSeCount) {
        GAME_LOG(sret("AudioManager::playSe: no sound %d", index));
        return;
    }
    if (getChannelsPlaying() > kMaxChannelsForSe) return;
    auto it = m_events.find(kSeNames[index]);
    if (it == m_events.end()) return;
    audio::EventInstance instance;
    if (it->second.createInstance(&instance) != audio::Result::Ok) return;
    instance.setVolume(volume);
    instance.start();
    instance.release();
}

void AudioManager::stop() {
    m_currentBgm.clear();
    m_bgmBus.stopAllEvents(audio::StopMode::Immediate);
    m_notPauseBgmBus.stopAllEvents(audio::StopMode::Immediate);
}

void AudioManager::setBackgroundMusicVolume(float volume) {
    m_bgmVolume = volume;
    m_bgmBus.setVolume(volume);
    m_notPauseBgmBus.setVolume(volume);
}

void AudioManager::suspned() {
    if (m_coreSystem) m_coreSystem->mixerSuspend();
}

void AudioManager::resume() {
    if (m_coreSystem) m_coreSystem->mixerResume();
}

void AudioManager::update() {
    if (!m_destroyed && m_system) m_system->update();
}

void AudioManager::destroy() {
    if (m_destroyed) return;
    m_destroyed = true;
    m_seBus.stopAllEvents(audio::StopMode::Immediate);
    m_stringsBank.unload();
    m_masterBank.unload();
    if (m_system) m_system->release();
    m_system = nullptr;
    m_coreSystem = nullptr;
    m_events.clear();
    s_die = true;
}

int AudioManager::getChannelsPlaying() const {
    int channels = 0;
    if (m_coreSystem) m_coreSystem->getChannelsPlaying(&channels);
    return channels;
}

void AudioManager::resetForTests() {
    if (m_system) m_system->release();
    m_system = nullptr;
    m_coreSystem = nullptr;
    m_masterBank = audio::Bank();
    m_stringsBank = audio::Bank();
    m_bgmBus = m_notPauseBgmBus = m_seBus = audio::Bus();
    m_events.clear();
    m_bgmVolume = 1.0f;
    m_currentBgm.clear();
    m_destroyed = false;
    s_die = false;
}
