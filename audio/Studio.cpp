#include "audio/Studio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "audio/BankFile.h"
#include "audio/Mixer.h"
#include "audio/Wav.h"

namespace audio {

namespace {

std::mutex g_optionsMutex;
RuntimeOptions g_options;

constexpr int kDefaultSampleRate = 44100;

bool validVolume(float v) { return std::isfinite(v) && v >= 0.0f; }

}  // namespace

void setDefaultRuntimeOptions(const RuntimeOptions& options)
{
    std::lock_guard<std::mutex> lock(g_optionsMutex);
    g_options = options;
}

RuntimeOptions defaultRuntimeOptions()
{
    std::lock_guard<std::mutex> lock(g_optionsMutex);
    return g_options;
}

namespace detail {

// Everything a studio system owns. Handles reach it through a weak pointer and name
// their object by a handle number unique across kinds.
class Runtime {
public:
    struct BusData {
        uint32_t handle = 0;
        int mixerIndex = 0;
        float volume = 1.0f;
        int banks = 0;  // loaded banks that define this bus
    };
    struct EventData {
        std::string id;
        uint32_t bank = 0;
        std::string busId;
        bool loop = false;
        const uint8_t* wav = nullptr;
        size_t wavSize = 0;
        std::unique_ptr<PcmData> pcm;
        LoadingState loading = LoadingState::Unloaded;
    };
    struct InstanceData {
        uint32_t event = 0;
        float volume = 1.0f;
        VoiceId voice;
        bool stopping = false;
        bool released = false;
    };
    struct BankData {
        std::string file;
        BankImage image;
        std::vector<uint32_t> events;
        std::vector<std::string> buses;
    };

    explicit Runtime(const RuntimeOptions& options) : options(options) {}
    ~Runtime() { shutdown(); }

    void diagnose(const std::string& message) const
    {
        if (options.diagnostics)
            options.diagnostics(message);
        else
            std::fprintf(stderr, "%s\n", message.c_str());
    }

    void log(AudioLogEntry::Kind kind, const std::string& event, const std::string& bus, float volume) const
    {
        if (!options.audioLog) return;
        AudioLogEntry entry;
        entry.kind = kind;
        entry.event = event;
        entry.bus = bus;
        entry.volume = volume;
        options.audioLog(entry);
    }

    void shutdown()
    {
        if (device) device->close();
        device.reset();
        instances.clear();
        events.clear();
        banks.clear();
        buses.clear();
        mixer.reset();
        initialized = false;
    }

    bool exists(uint32_t handle) const
    {
        return instances.count(handle) || events.count(handle) || banks.count(handle) || busById(handle);
    }

    // ---- lookups -------------------------------------------------------------------

    InstanceData* instance(uint32_t handle)
    {
        auto it = instances.find(handle);
        return it == instances.end() ? nullptr : &it->second;
    }
    EventData* event(uint32_t handle)
    {
        auto it = events.find(handle);
        return it == events.end() ? nullptr : &it->second;
    }
    const std::string* busById(uint32_t handle) const
    {
        for (const auto& [id, bus] : buses)
            if (bus.handle == handle) return &id;
        return nullptr;
    }
    std::string pathOf(const std::string& id) const
    {
        auto it = pathById.find(id);
        return it == pathById.end() ? "{" + id + "}" : it->second;
    }

    void rebuildStrings()
    {
        pathById.clear();
        idByPath.clear();
        for (const auto& [handle, bank] : banks)
            for (const BankStringEntry& s : bank.image.strings) {
                pathById[s.id] = s.path;
                idByPath[s.path] = s.id;
            }
    }

    PlaybackState stateOf(InstanceData& inst) const
    {
        if (inst.voice.valid() && !mixer->isPlaying(inst.voice)) inst.voice = {};
        if (!inst.voice.valid()) return PlaybackState::Stopped;
        return inst.stopping ? PlaybackState::Stopping : PlaybackState::Playing;
    }

    // ---- sample data ----------------------------------------------------------------

    Result loadSamples(EventData& ev)
    {
        if (ev.loading == LoadingState::Loaded) return Result::Ok;
        auto pcm = std::make_unique<PcmData>();
        std::string why;
        Result r = parseWav(ev.wav, ev.wavSize, pcm.get(), &why);
        if (r != Result::Ok) {
            ev.loading = LoadingState::Error;
            diagnose("audio: sample data of " + pathOf(ev.id) + " is unusable: " + why);
            return r;
        }
        ev.pcm = std::move(pcm);
        ev.loading = LoadingState::Loaded;
        return Result::Ok;
    }

    void unloadSamples(EventData& ev)
    {
        if (ev.pcm) mixer->stopAllUsing(ev.pcm.get());
        ev.pcm.reset();
        ev.loading = LoadingState::Unloaded;
    }

    // ---- banks ----------------------------------------------------------------------

    Result loadBank(const std::string& file, Bank* out)
    {
        for (const auto& [handle, bank] : banks)
            if (bank.file == file) return Result::ErrBankAlreadyLoaded;
        std::ifstream in(file, std::ios::binary);
        if (!in) return Result::ErrFileNotFound;
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return Result::ErrFileNotFound;

        BankData bank;
        bank.file = file;
        std::string why;
        if (parseBank(bytes, &bank.image, &why) != Result::Ok) {
            diagnose("audio: bank " + file + " is malformed: " + why);
            return Result::ErrFileBad;
        }
        // Check everything before changing any state, so a bad bank leaves nothing behind.
        std::vector<std::string> newBuses;
        for (const std::string& id : bank.image.buses)
            if (!buses.count(id) && std::find(newBuses.begin(), newBuses.end(), id) == newBuses.end())
                newBuses.push_back(id);
        std::vector<int> freeSlots;
        for (int i = 0; i < Mixer::kMaxBuses; ++i) {
            bool used = false;
            for (const auto& [id, bus] : buses) used = used || bus.mixerIndex == i;
            if (!used) freeSlots.push_back(i);
        }
        if (newBuses.size() > freeSlots.size()) {
            diagnose("audio: bank " + file + " defines more buses than the mixer has");
            return Result::ErrFileBad;
        }
        for (const BankEventEntry& e : bank.image.events) {
            bool busKnown = buses.count(e.busId)
                            || std::find(bank.image.buses.begin(), bank.image.buses.end(), e.busId)
                                   != bank.image.buses.end();
            if (!busKnown) {
                diagnose("audio: bank " + file + ": event " + e.id + " plays on an unknown bus " + e.busId);
                return Result::ErrFileBad;
            }
            if (eventById.count(e.id)) {
                diagnose("audio: bank " + file + ": event " + e.id + " is already loaded from another bank");
                return Result::ErrFileBad;
            }
        }

        uint32_t bankHandle = nextHandle++;
        BankData& stored = banks.emplace(bankHandle, std::move(bank)).first->second;
        for (size_t i = 0; i < newBuses.size(); ++i) {
            BusData data;
            data.handle = nextHandle++;
            data.mixerIndex = freeSlots[i];
            buses[newBuses[i]] = data;
            mixer->setBusVolume(data.mixerIndex, 1.0f);
        }
        for (const std::string& id : stored.image.buses)
            if (std::find(stored.buses.begin(), stored.buses.end(), id) == stored.buses.end()) {
                stored.buses.push_back(id);
                buses[id].banks += 1;
            }
        for (const BankEventEntry& e : stored.image.events) {
            uint32_t handle = nextHandle++;
            EventData ev;
            ev.id = e.id;
            ev.bank = bankHandle;
            ev.busId = e.busId;
            ev.loop = e.loop;
            ev.wav = stored.image.data.data() + e.offset;
            ev.wavSize = size_t(e.size);
            events.emplace(handle, std::move(ev));
            eventById[e.id] = handle;
            stored.events.push_back(handle);
        }
        rebuildStrings();
        *out = Bank(self, bankHandle);
        return Result::Ok;
    }

    Result unloadBank(uint32_t handle)
    {
        auto it = banks.find(handle);
        if (it == banks.end()) return Result::ErrInvalidHandle;
        BankData& bank = it->second;
        for (uint32_t evHandle : bank.events) {
            EventData& ev = events.at(evHandle);
            unloadSamples(ev);
            for (auto inst = instances.begin(); inst != instances.end();)
                inst = inst->second.event == evHandle ? instances.erase(inst) : std::next(inst);
            eventById.erase(ev.id);
            events.erase(evHandle);
        }
        for (const std::string& id : bank.buses) {
            BusData& bus = buses.at(id);
            if (--bus.banks > 0) continue;
            mixer->stopBus(bus.mixerIndex, false);
            mixer->setBusVolume(bus.mixerIndex, 1.0f);
            buses.erase(id);
        }
        banks.erase(it);
        rebuildStrings();
        return Result::Ok;
    }

    // ---- instances --------------------------------------------------------------------

    Result startInstance(uint32_t handle)
    {
        InstanceData* inst = instance(handle);
        if (!inst) return Result::ErrInvalidHandle;
        EventData& ev = events.at(inst->event);
        Result r = loadSamples(ev);
        if (r != Result::Ok) return r;
        if (inst->voice.valid()) mixer->stop(inst->voice, false);
        const BusData& bus = buses.at(ev.busId);
        inst->voice = mixer->start(ev.pcm.get(), bus.mixerIndex, inst->volume, ev.loop);
        inst->stopping = false;
        if (!inst->voice.valid()) return Result::ErrChannelAlloc;
        log(AudioLogEntry::Kind::InstanceStarted, pathOf(ev.id), pathOf(ev.busId), inst->volume);
        return Result::Ok;
    }

    // Frees released instances that have stopped.
    void reap()
    {
        for (auto it = instances.begin(); it != instances.end();)
            it = it->second.released && stateOf(it->second) == PlaybackState::Stopped ? instances.erase(it)
                                                                                     : std::next(it);
    }

    RuntimeOptions options;
    std::weak_ptr<Runtime> self;
    bool initialized = false;
    int sampleRate = kDefaultSampleRate;
    SpeakerMode speakerMode = SpeakerMode::Default;
    int rawSpeakers = 0;
    int channelBudget = 0;
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<OutputDevice> device;
    uint32_t nextHandle = 1;
    std::map<uint32_t, BankData> banks;
    std::unordered_map<uint32_t, EventData> events;
    std::unordered_map<std::string, uint32_t> eventById;
    std::map<std::string, BusData> buses;
    std::map<uint32_t, InstanceData> instances;
    std::unordered_map<std::string, std::string> pathById;
    std::unordered_map<std::string, std::string> idByPath;
};

}  // namespace detail

using detail::Runtime;

// ---- Handle ------------------------------------------------------------------------------

bool Handle::isValid() const
{
    auto rt = runtime_.lock();
    return rt && id_ != 0 && rt->exists(id_);
}

// ---- EventInstance -----------------------------------------------------------------------

Result EventInstance::setVolume(float volume)
{
    auto rt = runtime_.lock();
    Runtime::InstanceData* inst = rt ? rt->instance(id_) : nullptr;
    if (!inst) return Result::ErrInvalidHandle;
    if (!validVolume(volume)) return Result::ErrInvalidParam;
    inst->volume = volume;
    if (inst->voice.valid()) rt->mixer->setVolume(inst->voice, volume);
    return Result::Ok;
}

Result EventInstance::getVolume(float* volume) const
{
    auto rt = runtime_.lock();
    Runtime::InstanceData* inst = rt ? rt->instance(id_) : nullptr;
    if (!inst) return Result::ErrInvalidHandle;
    if (!volume) return Result::ErrInvalidParam;
    *volume = inst->volume;
    return Result::Ok;
}

Result EventInstance::start()
{
    auto rt = runtime_.lock();
    return rt ? rt->startInstance(id_) : Result::ErrInvalidHandle;
}

Result EventInstance::stop(StopMode mode)
{
    auto rt = runtime_.lock();
    Runtime::InstanceData* inst = rt ? rt->instance(id_) : nullptr;
    if (!inst) return Result::ErrInvalidHandle;
    if (inst->voice.valid()) {
        rt->mixer->stop(inst->voice, mode == StopMode::AllowFadeOut);
        inst->stopping = mode == StopMode::AllowFadeOut;
    }
    return Result::Ok;
}

Result EventInstance::release()
{
    auto rt = runtime_.lock();
    Runtime::InstanceData* inst = rt ? rt->instance(id_) : nullptr;
    if (!inst) return Result::ErrInvalidHandle;
    inst->released = true;
    if (rt->stateOf(*inst) == PlaybackState::Stopped) rt->instances.erase(id_);
    return Result::Ok;
}

Result EventInstance::getPlaybackState(PlaybackState* state) const
{
    auto rt = runtime_.lock();
    Runtime::InstanceData* inst = rt ? rt->instance(id_) : nullptr;
    if (!inst) return Result::ErrInvalidHandle;
    if (!state) return Result::ErrInvalidParam;
    *state = rt->stateOf(*inst);
    return Result::Ok;
}

// ---- EventDescription --------------------------------------------------------------------

Result EventDescription::createInstance(EventInstance* out) const
{
    auto rt = runtime_.lock();
    if (!rt || !rt->event(id_)) return Result::ErrInvalidHandle;
    if (!out) return Result::ErrInvalidParam;
    uint32_t handle = rt->nextHandle++;
    Runtime::InstanceData inst;
    inst.event = id_;
    rt->instances.emplace(handle, inst);
    *out = EventInstance(runtime_, handle);
    return Result::Ok;
}

Result EventDescription::loadSampleData()
{
    auto rt = runtime_.lock();
    Runtime::EventData* ev = rt ? rt->event(id_) : nullptr;
    return ev ? rt->loadSamples(*ev) : Result::ErrInvalidHandle;
}

Result EventDescription::unloadSampleData()
{
    auto rt = runtime_.lock();
    Runtime::EventData* ev = rt ? rt->event(id_) : nullptr;
    if (!ev) return Result::ErrInvalidHandle;
    rt->unloadSamples(*ev);
    return Result::Ok;
}

Result EventDescription::getSampleLoadingState(LoadingState* state) const
{
    auto rt = runtime_.lock();
    Runtime::EventData* ev = rt ? rt->event(id_) : nullptr;
    if (!ev) return Result::ErrInvalidHandle;
    if (!state) return Result::ErrInvalidParam;
    *state = ev->loading;
    return Result::Ok;
}

Result EventDescription::getPath(std::string* path) const
{
    auto rt = runtime_.lock();
    Runtime::EventData* ev = rt ? rt->event(id_) : nullptr;
    if (!ev) return Result::ErrInvalidHandle;
    if (!path) return Result::ErrInvalidParam;
    *path = rt->pathOf(ev->id);
    return Result::Ok;
}

Result EventDescription::getInstanceCount(int* count) const
{
    auto rt = runtime_.lock();
    if (!rt || !rt->event(id_)) return Result::ErrInvalidHandle;
    if (!count) return Result::ErrInvalidParam;
    *count = int(std::count_if(rt->instances.begin(), rt->instances.end(),
                               [this](const auto& entry) { return entry.second.event == id_; }));
    return Result::Ok;
}

Result EventDescription::isLooping(bool* looping) const
{
    auto rt = runtime_.lock();
    Runtime::EventData* ev = rt ? rt->event(id_) : nullptr;
    if (!ev) return Result::ErrInvalidHandle;
    if (!looping) return Result::ErrInvalidParam;
    *looping = ev->loop;
    return Result::Ok;
}

// ---- Bus ---------------------------------------------------------------------------------

Result Bus::setVolume(float volume)
{
    auto rt = runtime_.lock();
    const std::string* id = rt ? rt->busById(id_) : nullptr;
    if (!id) return Result::ErrInvalidHandle;
    if (!validVolume(volume)) return Result::ErrInvalidParam;
    Runtime::BusData& bus = rt->buses.at(*id);
    bus.volume = volume;
    rt->mixer->setBusVolume(bus.mixerIndex, volume);
    rt->log(AudioLogEntry::Kind::BusVolume, "", rt->pathOf(*id), volume);
    return Result::Ok;
}

Result Bus::getVolume(float* volume) const
{
    auto rt = runtime_.lock();
    const std::string* id = rt ? rt->busById(id_) : nullptr;
    if (!id) return Result::ErrInvalidHandle;
    if (!volume) return Result::ErrInvalidParam;
    *volume = rt->buses.at(*id).volume;
    return Result::Ok;
}

Result Bus::stopAllEvents(StopMode mode)
{
    auto rt = runtime_.lock();
    const std::string* id = rt ? rt->busById(id_) : nullptr;
    if (!id) return Result::ErrInvalidHandle;
    const Runtime::BusData& bus = rt->buses.at(*id);
    rt->mixer->stopBus(bus.mixerIndex, mode == StopMode::AllowFadeOut);
    if (mode == StopMode::AllowFadeOut)
        for (auto& [handle, inst] : rt->instances)
            if (rt->events.at(inst.event).busId == *id && inst.voice.valid()) inst.stopping = true;
    rt->log(AudioLogEntry::Kind::BusStopAll, "", rt->pathOf(*id), 0.0f);
    return Result::Ok;
}

Result Bus::getPath(std::string* path) const
{
    auto rt = runtime_.lock();
    const std::string* id = rt ? rt->busById(id_) : nullptr;
    if (!id) return Result::ErrInvalidHandle;
    if (!path) return Result::ErrInvalidParam;
    *path = rt->pathOf(*id);
    return Result::Ok;
}

// ---- Bank --------------------------------------------------------------------------------

Result Bank::unload()
{
    auto rt = runtime_.lock();
    return rt ? rt->unloadBank(id_) : Result::ErrInvalidHandle;
}

Result Bank::getEventCount(int* count) const
{
    auto rt = runtime_.lock();
    auto it = rt ? rt->banks.find(id_) : decltype(rt->banks.end()){};
    if (!rt || it == rt->banks.end()) return Result::ErrInvalidHandle;
    if (!count) return Result::ErrInvalidParam;
    *count = int(it->second.events.size());
    return Result::Ok;
}

// ---- CoreSystem --------------------------------------------------------------------------

Result CoreSystem::setSoftwareFormat(int sampleRate, SpeakerMode mode, int rawSpeakers)
{
    if (runtime_->initialized) return Result::ErrInitialized;
    if (sampleRate < 0 || (sampleRate > 0 && (sampleRate < 8000 || sampleRate > 192000)) || rawSpeakers < 0)
        return Result::ErrInvalidParam;
    if (mode == SpeakerMode::Raw && (rawSpeakers < 1 || rawSpeakers > 2)) return Result::ErrInvalidParam;
    runtime_->sampleRate = sampleRate == 0 ? kDefaultSampleRate : sampleRate;
    runtime_->speakerMode = mode;
    runtime_->rawSpeakers = rawSpeakers;
    return Result::Ok;
}

Result CoreSystem::getSoftwareFormat(int* sampleRate, SpeakerMode* mode, int* rawSpeakers) const
{
    if (sampleRate) *sampleRate = runtime_->mixer ? runtime_->mixer->sampleRate() : runtime_->sampleRate;
    if (mode) *mode = runtime_->speakerMode;
    if (rawSpeakers) *rawSpeakers = runtime_->rawSpeakers;
    return Result::Ok;
}

Result CoreSystem::mixerSuspend()
{
    if (!runtime_->initialized) return Result::ErrUninitialized;
    runtime_->mixer->setSuspended(true);
    runtime_->device->setPaused(true);
    runtime_->log(AudioLogEntry::Kind::MixerSuspended, "", "", 0.0f);
    return Result::Ok;
}

Result CoreSystem::mixerResume()
{
    if (!runtime_->initialized) return Result::ErrUninitialized;
    runtime_->mixer->setSuspended(false);
    runtime_->device->setPaused(false);
    runtime_->log(AudioLogEntry::Kind::MixerResumed, "", "", 0.0f);
    return Result::Ok;
}

Result CoreSystem::getChannelsPlaying(int* channels, int* realChannels) const
{
    if (!channels) return Result::ErrInvalidParam;
    int playing = runtime_->mixer ? runtime_->mixer->playingCount() : 0;
    *channels = playing;
    if (realChannels) *realChannels = playing;
    return Result::Ok;
}

Result CoreSystem::getOutputName(std::string* name) const
{
    if (!name) return Result::ErrInvalidParam;
    if (!runtime_->device) return Result::ErrUninitialized;
    *name = runtime_->device->name();
    return Result::Ok;
}

const NullDevice* CoreSystem::nullDevice() const { return dynamic_cast<const NullDevice*>(runtime_->device.get()); }

// ---- StudioSystem ------------------------------------------------------------------------

StudioSystem::StudioSystem(const RuntimeOptions& options)
    : runtime_(std::make_shared<Runtime>(options)), core_(new CoreSystem(runtime_.get()))
{
    runtime_->self = runtime_;
}

StudioSystem::~StudioSystem() = default;

Result StudioSystem::create(StudioSystem** system, unsigned headerVersion)
{
    if (!system) return Result::ErrInvalidParam;
    *system = nullptr;
    // Patch levels are compatible; another major or minor version is not.
    if ((headerVersion >> 8) != (kHeaderVersion >> 8)) return Result::ErrHeaderMismatch;
    *system = new StudioSystem(defaultRuntimeOptions());
    return Result::Ok;
}

Result StudioSystem::getCoreSystem(CoreSystem** core)
{
    if (!core) return Result::ErrInvalidParam;
    *core = core_.get();
    return Result::Ok;
}

Result StudioSystem::initialize(int maxChannels, unsigned, unsigned, void*)
{
    Runtime& rt = *runtime_;
    if (rt.initialized) return Result::ErrInitialized;
    if (maxChannels < 1) return Result::ErrInvalidParam;
    rt.channelBudget = maxChannels;
    rt.mixer = std::make_unique<Mixer>(std::min(maxChannels, std::max(rt.options.maxVoices, 1)));
    int channels = rt.speakerMode == SpeakerMode::Mono ? 1 : rt.speakerMode == SpeakerMode::Raw ? rt.rawSpeakers : 2;
    DiagnosticSink diagnostics = [&rt](const std::string& message) { rt.diagnose(message); };
    if (rt.options.backend == Backend::Null) {
        auto null = std::make_unique<NullDevice>(rt.options.updatesPerSecond);
        null->open(rt.mixer.get(), rt.sampleRate, channels, nullptr);
        rt.device = std::move(null);
    } else {
        rt.device = openOutputDevice(rt.options.backend, rt.mixer.get(), rt.sampleRate, channels, diagnostics);
    }
    rt.initialized = true;
    return Result::Ok;
}

Result StudioSystem::update()
{
    if (!runtime_->initialized) return Result::ErrUninitialized;
    runtime_->device->update();
    runtime_->reap();
    return Result::Ok;
}

Result StudioSystem::release()
{
    runtime_->shutdown();
    runtime_.reset();
    delete this;
    return Result::Ok;
}

Result StudioSystem::loadBankFile(const std::string& filename, unsigned, Bank* bank)
{
    if (!bank) return Result::ErrInvalidParam;
    *bank = Bank();
    if (!runtime_->initialized) return Result::ErrUninitialized;
    if (filename.empty()) return Result::ErrFileNotFound;
    return runtime_->loadBank(filename, bank);
}

Result StudioSystem::getEvent(const std::string& path, EventDescription* description) const
{
    if (!description) return Result::ErrInvalidParam;
    *description = EventDescription();
    if (!runtime_->initialized) return Result::ErrUninitialized;
    auto id = runtime_->idByPath.find(path);
    if (id == runtime_->idByPath.end()) return Result::ErrEventNotFound;
    auto ev = runtime_->eventById.find(id->second);
    if (ev == runtime_->eventById.end()) return Result::ErrEventNotFound;
    *description = EventDescription(runtime_, ev->second);
    return Result::Ok;
}

Result StudioSystem::getBus(const std::string& path, Bus* bus) const
{
    if (!bus) return Result::ErrInvalidParam;
    *bus = Bus();
    if (!runtime_->initialized) return Result::ErrUninitialized;
    auto id = runtime_->idByPath.find(path);
    if (id == runtime_->idByPath.end()) return Result::ErrEventNotFound;
    auto it = runtime_->buses.find(id->second);
    if (it == runtime_->buses.end()) return Result::ErrEventNotFound;
    *bus = Bus(runtime_, it->second.handle);
    return Result::Ok;
}

}  // namespace audio
