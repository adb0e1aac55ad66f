/*
 * Implements the public handles and systems as a thin layer over one shared Runtime. A handle call
 * locks its weak pointer, looks its number up, and returns ErrInvalidHandle when either step
 * fails, before it looks at its other arguments. The studio system owns the Runtime, while the
 * core system reaches it through a plain pointer and so must not be used after release(). The
 * expected order is create, optionally set the format, initialize, load banks, look up events and
 * create instances, then call update() regularly until release().
 */
#include "audio/Studio.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "audio/Runtime.h"

namespace audio {

namespace {

// Guards g_options. Both accessors copy under the lock and create() hands the copy to the new
// system, so later changes to the defaults reach only systems created afterwards.
std::mutex g_optionsMutex;
RuntimeOptions g_options;

// Refuses NaN, infinities and negative values. There is no upper limit, so 2.0 passes.
bool validVolume(float v) { return std::isfinite(v) && v >= 0.0f; }

}  // namespace

void setDefaultRuntimeOptions(const RuntimeOptions& options) {
    std::lock_guard<std::mutex> lock(g_optionsMutex);
    g_options = options;
}

RuntimeOptions defaultRuntimeOptions() {
    std::lock_guard<std::mutex> lock(g_optionsMutex);
    return g_options;
}

using detail::kDefaultSampleRate;
using detail::Runtime;

// ---- Handle ------------------------------------------------------------------------------

bool Handle::isValid() const {
    auto rt = runtime_.lock();
    // Handle numbers start at 1, so 0 marks a handle that was never bound to an object.
    return rt && id_ != 0 && rt->exists(id_);
}

// ---- EventInstance -----------------------------------------------------------------------

Result EventInstance::setVolume(float volume) {
    auto rt = runtime_.lock();
    Runtime::InstanceData* inst = rt ? rt->instance(id_) : nullptr;
    if (!inst) return Result::ErrInvalidHandle;
    if (!validVolume(volume)) return Result::ErrInvalidParam;
    // Kept on the instance as well as sent to the voice, so a volume set before start() or between
    // restarts applies to the next voice.
    inst->volume = volume;
    if (inst->voice.valid()) rt->mixer->setVolume(inst->voice, volume);
    return Result::Ok;
}

Result EventInstance::getVolume(float* volume) const {
    auto rt = runtime_.lock();
    Runtime::InstanceData* inst = rt ? rt->instance(id_) : nullptr;
    if (!inst) return Result::ErrInvalidHandle;
    if (!volume) return Result::ErrInvalidParam;
    *volume = inst->volume;
    return Result::Ok;
}

Result EventInstance::start() {
    auto rt = runtime_.lock();
    return rt ? rt->startInstance(id_) : Result::ErrInvalidHandle;
}

Result EventInstance::stop(StopMode mode) {
    auto rt = runtime_.lock();
    Runtime::InstanceData* inst = rt ? rt->instance(id_) : nullptr;
    if (!inst) return Result::ErrInvalidHandle;
    // With no voice this succeeds and does nothing. After a fading stop the state reads Stopping
    // until the mixer ends the voice.
    if (inst->voice.valid()) {
        rt->mixer->stop(inst->voice, mode == StopMode::AllowFadeOut);
        inst->stopping = mode == StopMode::AllowFadeOut;
    }
    return Result::Ok;
}

Result EventInstance::release() {
    auto rt = runtime_.lock();
    Runtime::InstanceData* inst = rt ? rt->instance(id_) : nullptr;
    if (!inst) return Result::ErrInvalidHandle;
    inst->released = true;
    // A stopped instance is freed at once and inst dangles from here on. One that still sounds
    // keeps its handle valid until update() finds it stopped.
    if (rt->stateOf(*inst) == PlaybackState::Stopped) rt->instances.erase(id_);
    return Result::Ok;
}

Result EventInstance::getPlaybackState(PlaybackState* state) const {
    auto rt = runtime_.lock();
    Runtime::InstanceData* inst = rt ? rt->instance(id_) : nullptr;
    if (!inst) return Result::ErrInvalidHandle;
    if (!state) return Result::ErrInvalidParam;
    *state = rt->stateOf(*inst);
    return Result::Ok;
}

// ---- EventDescription --------------------------------------------------------------------

Result EventDescription::createInstance(EventInstance* out) const {
    auto rt = runtime_.lock();
    if (!rt || !rt->event(id_)) return Result::ErrInvalidHandle;
    if (!out) return Result::ErrInvalidParam;
    // The new instance starts at volume 1.0 with no voice; sample data is decoded by the first
    // start() unless loadSampleData() did it earlier.
    uint32_t handle = rt->nextHandle++;
    Runtime::InstanceData inst;
    inst.event = id_;
    rt->instances.emplace(handle, inst);
    *out = EventInstance(runtime_, handle);
    return Result::Ok;
}

Result EventDescription::loadSampleData() {
    auto rt = runtime_.lock();
    Runtime::EventData* ev = rt ? rt->event(id_) : nullptr;
    return ev ? rt->loadSamples(*ev) : Result::ErrInvalidHandle;
}

Result EventDescription::unloadSampleData() {
    auto rt = runtime_.lock();
    Runtime::EventData* ev = rt ? rt->event(id_) : nullptr;
    if (!ev) return Result::ErrInvalidHandle;
    // Cuts any voice still playing this event. Its instances survive, and their next start()
    // decodes the data again.
    rt->unloadSamples(*ev);
    return Result::Ok;
}

Result EventDescription::getSampleLoadingState(LoadingState* state) const {
    auto rt = runtime_.lock();
    Runtime::EventData* ev = rt ? rt->event(id_) : nullptr;
    if (!ev) return Result::ErrInvalidHandle;
    if (!state) return Result::ErrInvalidParam;
    *state = ev->loading;
    return Result::Ok;
}

Result EventDescription::getPath(std::string* path) const {
    auto rt = runtime_.lock();
    Runtime::EventData* ev = rt ? rt->event(id_) : nullptr;
    if (!ev) return Result::ErrInvalidHandle;
    if (!path) return Result::ErrInvalidParam;
    *path = rt->pathOf(ev->id);
    return Result::Ok;
}

Result EventDescription::getInstanceCount(int* count) const {
    auto rt = runtime_.lock();
    if (!rt || !rt->event(id_)) return Result::ErrInvalidHandle;
    // Counts existing instances, not sounding ones: those never started, those stopped but not
    // released, and released ones still fading all add to it.
    if (!count) return Result::ErrInvalidParam;
    *count = int(std::count_if(rt->instances.begin(), rt->instances.end(),
                               [this](const auto& entry) { return entry.second.event == id_; }));
    return Result::Ok;
}

Result EventDescription::isLooping(bool* looping) const {
    auto rt = runtime_.lock();
    Runtime::EventData* ev = rt ? rt->event(id_) : nullptr;
    if (!ev) return Result::ErrInvalidHandle;
    if (!looping) return Result::ErrInvalidParam;
    *looping = ev->loop;
    return Result::Ok;
}

// ---- Bus ---------------------------------------------------------------------------------

Result Bus::setVolume(float volume) {
    auto rt = runtime_.lock();
    const std::string* id = rt ? rt->busById(id_) : nullptr;
    if (!id) return Result::ErrInvalidHandle;
    if (!validVolume(volume)) return Result::ErrInvalidParam;
    Runtime::BusData& bus = rt->buses.at(*id);
    // The level belongs to the bus, not to a bank: loading another bank that defines the same bus
    // leaves it alone.
    bus.volume = volume;
    rt->mixer->setBusVolume(bus.mixerIndex, volume);
    rt->log(AudioLogEntry::Kind::BusVolume, "", rt->pathOf(*id), volume);
    return Result::Ok;
}

Result Bus::getVolume(float* volume) const {
    auto rt = runtime_.lock();
    const std::string* id = rt ? rt->busById(id_) : nullptr;
    if (!id) return Result::ErrInvalidHandle;
    if (!volume) return Result::ErrInvalidParam;
    *volume = rt->buses.at(*id).volume;
    return Result::Ok;
}

Result Bus::stopAllEvents(StopMode mode) {
    auto rt = runtime_.lock();
    const std::string* id = rt ? rt->busById(id_) : nullptr;
    if (!id) return Result::ErrInvalidHandle;
    const Runtime::BusData& bus = rt->buses.at(*id);
    rt->mixer->stopBus(bus.mixerIndex, mode == StopMode::AllowFadeOut);
    // Only a fade needs the flag, so that the state reads Stopping meanwhile; after an immediate
    // stop, the next state query sees that the voice has ended. The at() below holds because
    // unloading a bank removes its events' instances too.
    if (mode == StopMode::AllowFadeOut)
        for (auto& [handle, inst] : rt->instances)
            if (rt->events.at(inst.event).busId == *id && inst.voice.valid()) inst.stopping = true;
    rt->log(AudioLogEntry::Kind::BusStopAll, "", rt->pathOf(*id), 0.0f);
    return Result::Ok;
}

Result Bus::getPath(std::string* path) const {
    auto rt = runtime_.lock();
    const std::string* id = rt ? rt->busById(id_) : nullptr;
    if (!id) return Result::ErrInvalidHandle;
    if (!path) return Result::ErrInvalidParam;
    *path = rt->pathOf(*id);
    return Result::Ok;
}

// ---- Bank --------------------------------------------------------------------------------

Result Bank::unload() {
    auto rt = runtime_.lock();
    return rt ? rt->unloadBank(id_) : Result::ErrInvalidHandle;
}

Result Bank::getEventCount(int* count) const {
    auto rt = runtime_.lock();
    if (!rt || !rt->banks.count(id_)) return Result::ErrInvalidHandle;
    if (!count) return Result::ErrInvalidParam;
    *count = int(rt->banks.at(id_).events.size());
    return Result::Ok;
}

// ---- CoreSystem --------------------------------------------------------------------------

Result CoreSystem::setSoftwareFormat(int sampleRate, SpeakerMode mode, int rawSpeakers) {
    // Rate and channel count are handed to the device when initialize() opens it, so they cannot
    // change afterwards.
    if (runtime_->initialized) return Result::ErrInitialized;
    // A rate of 0 selects the default of 44100; otherwise 8000 to 192000 is accepted, so 7999
    // fails.
    if (sampleRate < 0 || (sampleRate > 0 && (sampleRate < 8000 || sampleRate > 192000)) || rawSpeakers < 0)
        return Result::ErrInvalidParam;
    // Raw mode uses rawSpeakers as the channel count, so it must be 1 or 2. In other modes the
    // number is stored and reported but does not affect the output.
    if (mode == SpeakerMode::Raw && (rawSpeakers < 1 || rawSpeakers > 2)) return Result::ErrInvalidParam;
    runtime_->sampleRate = sampleRate == 0 ? kDefaultSampleRate : sampleRate;
    runtime_->speakerMode = mode;
    runtime_->rawSpeakers = rawSpeakers;
    return Result::Ok;
}

Result CoreSystem::getSoftwareFormat(int* sampleRate, SpeakerMode* mode, int* rawSpeakers) const {
    // Once a mixer exists its rate is reported, which may differ from the requested one because
    // the device can pick another. Null out-pointers are skipped.
    if (sampleRate) *sampleRate = runtime_->mixer ? runtime_->mixer->sampleRate() : runtime_->sampleRate;
    if (mode) *mode = runtime_->speakerMode;
    if (rawSpeakers) *rawSpeakers = runtime_->rawSpeakers;
    return Result::Ok;
}

Result CoreSystem::mixerSuspend() {
    if (!runtime_->initialized) return Result::ErrUninitialized;
    runtime_->mixer->setSuspended(true);
    runtime_->device->setPaused(true);
    runtime_->log(AudioLogEntry::Kind::MixerSuspended, "", "", 0.0f);
    return Result::Ok;
}

Result CoreSystem::mixerResume() {
    if (!runtime_->initialized) return Result::ErrUninitialized;
    runtime_->mixer->setSuspended(false);
    runtime_->device->setPaused(false);
    runtime_->log(AudioLogEntry::Kind::MixerResumed, "", "", 0.0f);
    return Result::Ok;
}

Result CoreSystem::getChannelsPlaying(int* channels, int* realChannels) const {
    if (!channels) return Result::ErrInvalidParam;
    // Before initialize() there is no mixer, and the answer is 0 with Ok rather than an error.
    int playing = runtime_->mixer ? runtime_->mixer->playingCount() : 0;
    *channels = playing;
    if (realChannels) *realChannels = playing;
    return Result::Ok;
}

Result CoreSystem::getOutputName(std::string* name) const {
    if (!name) return Result::ErrInvalidParam;
    if (!runtime_->device) return Result::ErrUninitialized;
    *name = runtime_->device->name();
    return Result::Ok;
}

const NullDevice* CoreSystem::nullDevice() const { return dynamic_cast<const NullDevice*>(runtime_->device.get()); }

// ---- StudioSystem ------------------------------------------------------------------------

StudioSystem::StudioSystem(const RuntimeOptions& options)
    : runtime_(std::make_shared<Runtime>(options)), core_(new CoreSystem(runtime_.get())) {
    // Set here because the Runtime cannot name its shared owner inside its own constructor;
    // loadBank() copies this pointer into the Bank handles it returns.
    runtime_->self = runtime_;
}

StudioSystem::~StudioSystem() = default;

// The low 8 bits of the version are ignored: 0x00010203 and 0x00010207 both shift to 0x000102 and
// match, while 0x00010300 does not. On a mismatch the caller's pointer is left null. The caller
// ends the system with release().
Result StudioSystem::create(StudioSystem** system, unsigned headerVersion) {
    if (!system) return Result::ErrInvalidParam;
    *system = nullptr;
    // Patch levels are compatible; another major or minor version is not.
    if ((headerVersion >> 8) != (kHeaderVersion >> 8)) return Result::ErrHeaderMismatch;
    *system = new StudioSystem(defaultRuntimeOptions());
    return Result::Ok;
}

Result StudioSystem::getCoreSystem(CoreSystem** core) {
    if (!core) return Result::ErrInvalidParam;
    *core = core_.get();
    return Result::Ok;
}

Result StudioSystem::initialize(int maxChannels, unsigned, unsigned, void*) {
    Runtime& rt = *runtime_;
    if (rt.initialized) return Result::ErrInitialized;
    if (maxChannels < 1) return Result::ErrInvalidParam;
    rt.channelBudget = maxChannels;
    // The voice count is the smaller of the request and maxVoices, and at least 1: 256 channels
    // with maxVoices 32 gives 32 voices, and maxVoices 0 gives 1.
    rt.mixer = std::make_unique<Mixer>(std::min(maxChannels, std::max(rt.options.maxVoices, 1)));
    int channels = rt.speakerMode == SpeakerMode::Mono ? 1 : rt.speakerMode == SpeakerMode::Raw ? rt.rawSpeakers : 2;
    DiagnosticSink diagnostics = [&rt](const std::string& message) { rt.diagnose(message); };
    if (rt.options.backend == Backend::Null) {
        auto null = std::make_unique<NullDevice>(rt.options.updatesPerSecond, rt.options.nullDeviceMixes);
        null->open(rt.mixer.get(), rt.sampleRate, channels, nullptr);
        rt.device = std::move(null);
    } else {
        // Yields a device even when sound hardware fails, which lets update(), mixerSuspend() and
        // mixerResume() use it without a null check.
        rt.device = openOutputDevice(rt.options.backend, rt.mixer.get(), rt.sampleRate, channels, diagnostics);
    }
    rt.initialized = true;
    return Result::Ok;
}

Result StudioSystem::update() {
    if (!runtime_->initialized) return Result::ErrUninitialized;
    // The device runs first, so a released instance whose voice ends during this update is freed
    // in the same call.
    runtime_->device->update();
    runtime_->reap();
    return Result::Ok;
}

Result StudioSystem::release() {
    // Shutting down before the pointer is dropped closes the device while the Runtime is still
    // whole. Afterwards handles fail to lock, and neither this object nor its core system may be
    // touched, since it deletes itself.
    runtime_->shutdown();
    runtime_.reset();
    delete this;
    return Result::Ok;
}

Result StudioSystem::loadBankFile(const std::string& filename, unsigned, Bank* bank) {
    if (!bank) return Result::ErrInvalidParam;
    *bank = Bank();
    // The out handle has already been cleared, so a failed load cannot leave the caller holding an
    // earlier bank.
    if (!runtime_->initialized) return Result::ErrUninitialized;
    if (filename.empty()) return Result::ErrFileNotFound;
    return runtime_->loadBank(filename, bank);
}

Result StudioSystem::getEvent(const std::string& path, EventDescription* description) const {
    if (!description) return Result::ErrInvalidParam;
    *description = EventDescription();
    if (!runtime_->initialized) return Result::ErrUninitialized;
    // Two lookups: path to id through the banks' strings, then id to a loaded event. A path can
    // pass the first and fail the second, as when a string names something other than an event;
    // both misses give ErrEventNotFound.
    auto id = runtime_->idByPath.find(path);
    if (id == runtime_->idByPath.end()) return Result::ErrEventNotFound;
    auto ev = runtime_->eventById.find(id->second);
    if (ev == runtime_->eventById.end()) return Result::ErrEventNotFound;
    *description = EventDescription(runtime_, ev->second);
    return Result::Ok;
}

Result StudioSystem::getBus(const std::string& path, Bus* bus) const {
    if (!bus) return Result::ErrInvalidParam;
    *bus = Bus();
    if (!runtime_->initialized) return Result::ErrUninitialized;
    // Resolves like getEvent(), and a missing bus also reports ErrEventNotFound. Banks that define
    // the same bus share one handle, which stays valid until the last of them is unloaded.
    auto id = runtime_->idByPath.find(path);
    if (id == runtime_->idByPath.end()) return Result::ErrEventNotFound;
    auto it = runtime_->buses.find(id->second);
    if (it == runtime_->buses.end()) return Result::ErrEventNotFound;
    *bus = Bus(runtime_, it->second.handle);
    return Result::Ok;
}

}  // namespace audio
