#pragma once
// The state behind a studio system: loaded banks, their events and buses, the instances
// playing, the mixer and the output device. Handles reach it through a weak pointer and
// name their object by a handle number unique across kinds. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/BankFile.h"
#include "audio/Mixer.h"
#include "audio/OutputDevice.h"
#include "audio/Studio.h"
#include "audio/Wav.h"

namespace audio {
namespace detail {

constexpr int kDefaultSampleRate = 44100;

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

    // The runtime's own problems, to the diagnostics sink (stderr when none).
    void diagnose(const std::string& message) const;
    // One entry to the audio log, when the program keeps one.
    void log(AudioLogEntry::Kind kind, const std::string& event, const std::string& bus, float volume) const;

    // Closes the device and forgets everything; every handle goes invalid.
    void shutdown();
    bool exists(uint32_t handle) const;

    // ---- lookups -------------------------------------------------------------------

    InstanceData* instance(uint32_t handle);
    EventData* event(uint32_t handle);
    const std::string* busById(uint32_t handle) const;
    // The path the strings banks give an id, or "{id}" when none does.
    std::string pathOf(const std::string& id) const;
    void rebuildStrings();
    // Stopped once the mixer has ended the instance's voice.
    PlaybackState stateOf(InstanceData& inst) const;

    // ---- sample data ----------------------------------------------------------------

    // Decodes the event's WAV image; a broken one is reported once and fails its event.
    Result loadSamples(EventData& ev);
    void unloadSamples(EventData& ev);

    // ---- banks ----------------------------------------------------------------------

    // Reads, checks and then adds a bank; a bad bank changes nothing.
    Result loadBank(const std::string& file, Bank* out);
    Result unloadBank(uint32_t handle);

    // ---- instances --------------------------------------------------------------------

    // (Re)starts an instance on its event's bus, loading sample data if needed.
    Result startInstance(uint32_t handle);

    // Frees released instances that have stopped.
    void reap();

    RuntimeOptions options;
    std::weak_ptr<Runtime> self;
    bool initialized = false;
    int sampleRate = kDefaultSampleRate;
    SpeakerMode speakerMode = SpeakerMode::Default;
    int rawSpeakers = 0;
    int channelBudget = 0;  // asked for by initialize; the mixer has min(budget, maxVoices) voices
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
}  // namespace audio
