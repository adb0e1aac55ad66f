/*
 * Holds the live state of the audio system and carries out the work behind the public handles.
 * Loading a bank reads and checks the whole file, then registers its buses and events under fresh
 * handle numbers; starting an instance decodes its event's WAV on demand and asks the mixer for a
 * voice. Events point into their bank's bytes and voices play from their event's decoded samples,
 * so teardown runs from voices to samples to bank. The mixer must exist before banks are loaded or
 * instances started.
 */
#include "audio/Runtime.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace audio {
namespace detail {

void Runtime::diagnose(const std::string& message) const {
    if (options.diagnostics)
        options.diagnostics(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

void Runtime::log(AudioLogEntry::Kind kind, const std::string& event, const std::string& bus, float volume) const {
    if (!options.audioLog) return;
    AudioLogEntry entry;
    entry.kind = kind;
    entry.event = event;
    entry.bus = bus;
    entry.volume = volume;
    options.audioLog(entry);
}

void Runtime::shutdown() {
    // The device goes first because a sound device may call the mixer from its own thread; the
    // mixer is destroyed after everything that uses it. A second call is harmless, which matters
    // because release() calls this and the destructor calls it again.
    if (device) device->close();
    device.reset();
    instances.clear();
    events.clear();
    banks.clear();
    buses.clear();
    mixer.reset();
    initialized = false;
}

bool Runtime::exists(uint32_t handle) const {
    return instances.count(handle) || events.count(handle) || banks.count(handle) || busById(handle);
}

Runtime::InstanceData* Runtime::instance(uint32_t handle) {
    auto it = instances.find(handle);
    return it == instances.end() ? nullptr : &it->second;
}

Runtime::EventData* Runtime::event(uint32_t handle) {
    auto it = events.find(handle);
    return it == events.end() ? nullptr : &it->second;
}

// Buses are keyed by id, so finding one by handle is a linear search. The result points at the
// map's own key and dies when the bus is erased.
const std::string* Runtime::busById(uint32_t handle) const {
    for (const auto& [id, bus] : buses)
        if (bus.handle == handle) return &id;
    return nullptr;
}

std::string Runtime::pathOf(const std::string& id) const {
    auto it = pathById.find(id);
    return it == pathById.end() ? "{" + id + "}" : it->second;
}

void Runtime::rebuildStrings() {
    // Rebuilt from nothing rather than edited, because several banks may name the same id and a
    // name must survive while one of them is loaded. Banks are visited in handle order, so the
    // bank loaded last decides the path of a shared id.
    pathById.clear();
    idByPath.clear();
    for (const auto& [handle, bank] : banks)
        for (const BankStringEntry& s : bank.image.strings) {
            pathById[s.id] = s.path;
            idByPath[s.path] = s.id;
        }
}

PlaybackState Runtime::stateOf(InstanceData& inst) const {
    // Forgets a voice the mixer has ended, so this query also updates the instance. The stopping
    // flag counts only while a voice remains.
    if (inst.voice.valid() && !mixer->isPlaying(inst.voice)) inst.voice = {};
    if (!inst.voice.valid()) return PlaybackState::Stopped;
    return inst.stopping ? PlaybackState::Stopping : PlaybackState::Playing;
}

Result Runtime::loadSamples(EventData& ev) {
    // Only Loaded returns early; an event in the Error state is parsed again on the next call.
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

void Runtime::unloadSamples(EventData& ev) {
    // Voices play straight from this PCM buffer, so they must be stopped before it is freed.
    if (ev.pcm) mixer->stopAllUsing(ev.pcm.get());
    ev.pcm.reset();
    ev.loading = LoadingState::Unloaded;
}

Result Runtime::loadBank(const std::string& file, Bank* out) {
    for (const auto& [handle, bank] : banks)
        if (bank.file == file) return Result::ErrBankAlreadyLoaded;
    std::ifstream in(file, std::ios::binary);
    if (!in) return Result::ErrFileNotFound;
    // Read in large blocks: a bank holds megabytes of samples, which a byte at a time through
    // the stream's iterators took a good part of the start.
    std::vector<uint8_t> bytes;
    constexpr size_t kBlock = size_t(1) << 20;
    // Each pass grows the buffer by 1 MiB and trims it to what was read. A 2.5 MiB file takes two
    // full reads and one of 512 KiB, which hits the end of the file and ends the loop.
    while (in) {
        const size_t at = bytes.size();
        bytes.resize(at + kBlock);
        in.read(reinterpret_cast<char*>(bytes.data() + at), static_cast<std::streamsize>(kBlock));
        bytes.resize(at + static_cast<size_t>(in.gcount()));
    }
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
    // An id listed twice in the bank is collected once, so it takes one mixer slot.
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
        bool busKnown = buses.count(e.busId) ||
                        std::find(bank.image.buses.begin(), bank.image.buses.end(), e.busId) != bank.image.buses.end();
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
    // The bank is moved into the map before any pointer into its bytes is taken. Map nodes do not
    // move, so those pointers hold until the bank is erased.
    BankData& stored = banks.emplace(bankHandle, std::move(bank)).first->second;
    for (size_t i = 0; i < newBuses.size(); ++i) {
        BusData data;
        data.handle = nextHandle++;
        data.mixerIndex = freeSlots[i];
        buses[newBuses[i]] = data;
        mixer->setBusVolume(data.mixerIndex, 1.0f);
    }
    // Counts this bank once per bus, however often it lists the id, to match the single decrement
    // in unloadBank(). With two banks sharing a bus the count is 2; the first unload leaves 1 and
    // the bus stays.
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

Result Runtime::unloadBank(uint32_t handle) {
    auto it = banks.find(handle);
    if (it == banks.end()) return Result::ErrInvalidHandle;
    BankData& bank = it->second;
    // Instances go with their event, because other code looks up an instance's event with at() and
    // relies on finding it. The id is removed from eventById first, since ev refers into the entry
    // erased next.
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

Result Runtime::startInstance(uint32_t handle) {
    InstanceData* inst = instance(handle);
    if (!inst) return Result::ErrInvalidHandle;
    EventData& ev = events.at(inst->event);
    Result r = loadSamples(ev);
    if (r != Result::Ok) return r;
    // A restart cuts the old voice without a fade, so an instance holds at most one voice.
    if (inst->voice.valid()) mixer->stop(inst->voice, false);
    auto bus = buses.find(ev.busId);
    if (bus == buses.end()) return Result::ErrEventNotFound;  // its bus left with another bank
    inst->voice = mixer->start(ev.pcm.get(), bus->second.mixerIndex, inst->volume, ev.loop);
    inst->stopping = false;
    if (!inst->voice.valid()) return Result::ErrChannelAlloc;
    log(AudioLogEntry::Kind::InstanceStarted, pathOf(ev.id), pathOf(ev.busId), inst->volume);
    return Result::Ok;
}

void Runtime::reap() {
    // Instances that stopped but were not released stay, so they can be started again.
    for (auto it = instances.begin(); it != instances.end();)
        it = it->second.released && stateOf(it->second) == PlaybackState::Stopped ? instances.erase(it) : std::next(it);
}

}  // namespace detail
}  // namespace audio
