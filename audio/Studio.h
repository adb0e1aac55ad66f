#pragma once
// The studio runtime: a studio system that loads banks and plays events on buses, over a
// core system that owns the mixer and the output device.
//
//   StudioSystem* system = nullptr;
//   StudioSystem::create(&system);          // checks the caller's header version
//   system->initialize(512, kStudioInitNormal, kCoreInitNormal);
//   system->loadBankFile("sound/Master.bank", kLoadBankNormal, &bank);
//   system->getEvent("event:/pig0", &description);
//   description.createInstance(&instance); instance.start(); instance.release();
//   every frame: system->update();  at the end: system->release();
//
// Every call that can fail returns a Result. Banks, events, instances and buses are
// value handles: copying one is cheap, and a handle whose object has gone (an unloaded
// bank, a freed instance, a released system) answers ErrInvalidHandle, never crashes.
// All calls come from one thread, the program's main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "audio/AudioLog.h"
#include "audio/OutputDevice.h"
#include "audio/Result.h"

namespace audio {

// The runtime version callers are built against: 2.02.16.
constexpr unsigned kHeaderVersion = 0x00020216;

enum StudioInitFlags : unsigned { kStudioInitNormal = 0 };
enum CoreInitFlags : unsigned { kCoreInitNormal = 0 };
enum LoadBankFlags : unsigned { kLoadBankNormal = 0 };

enum class StopMode { AllowFadeOut, Immediate };
enum class PlaybackState { Playing, Stopping, Stopped };
enum class SpeakerMode { Default, Raw, Mono, Stereo };
enum class LoadingState { Unloaded, Loaded, Error };

// Settings a program gives the runtime before creating a system.
struct RuntimeOptions {
    Backend backend = Backend::Automatic;
    AudioLogSink audioLog;        // instance starts and bus changes
    DiagnosticSink diagnostics;   // the runtime's own problems; stderr when empty
    int updatesPerSecond = 60;    // how much time one update() mixes on the null device
    bool nullDeviceMixes = true;  // false: the null device only moves the voices on (nobody hears them)
    int maxVoices = 64;           // real voices, however many channels initialize() asks for
};

// The options every StudioSystem::create uses from now on.
void setDefaultRuntimeOptions(const RuntimeOptions& options);
RuntimeOptions defaultRuntimeOptions();

namespace detail {
class Runtime;
}

class Handle {
public:
    bool isValid() const;

protected:
    Handle() = default;
    Handle(std::weak_ptr<detail::Runtime> runtime, uint32_t id) : runtime_(std::move(runtime)), id_(id) {}
    std::weak_ptr<detail::Runtime> runtime_;
    uint32_t id_ = 0;
    friend class detail::Runtime;
};

class EventInstance : public Handle {
public:
    EventInstance() = default;
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    // Starts (or restarts) the instance.
    Result start();
    Result stop(StopMode mode);
    // Frees the instance once it has stopped; the handle goes invalid then.
    Result release();
    Result getPlaybackState(PlaybackState* state) const;

private:
    EventInstance(std::weak_ptr<detail::Runtime> runtime, uint32_t id) : Handle(std::move(runtime), id) {}
    friend class detail::Runtime;
    friend class EventDescription;
};

class EventDescription : public Handle {
public:
    EventDescription() = default;
    Result createInstance(EventInstance* instance) const;
    // Decodes the event's sample data now, so its first start has no delay.
    Result loadSampleData();
    Result unloadSampleData();
    Result getSampleLoadingState(LoadingState* state) const;
    Result getPath(std::string* path) const;
    Result getInstanceCount(int* count) const;
    Result isLooping(bool* looping) const;

private:
    EventDescription(std::weak_ptr<detail::Runtime> runtime, uint32_t id) : Handle(std::move(runtime), id) {}
    friend class detail::Runtime;
    friend class StudioSystem;
};

class Bus : public Handle {
public:
    Bus() = default;
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    Result stopAllEvents(StopMode mode);
    Result getPath(std::string* path) const;

private:
    Bus(std::weak_ptr<detail::Runtime> runtime, uint32_t id) : Handle(std::move(runtime), id) {}
    friend class detail::Runtime;
    friend class StudioSystem;
};

class Bank : public Handle {
public:
    Bank() = default;
    // Stops the bank's events, frees its sample data and forgets its events and buses.
    Result unload();
    Result getEventCount(int* count) const;

private:
    Bank(std::weak_ptr<detail::Runtime> runtime, uint32_t id) : Handle(std::move(runtime), id) {}
    friend class detail::Runtime;
    friend class StudioSystem;
};

// The low-level side of a studio system: output format, mixer, channel counts.
class CoreSystem {
public:
    // Only before initialisation. sampleRate 0 means the default (44100).
    Result setSoftwareFormat(int sampleRate, SpeakerMode mode, int rawSpeakers);
    Result getSoftwareFormat(int* sampleRate, SpeakerMode* mode, int* rawSpeakers) const;
    // Suspends or resumes mixing and the output device (the program going to the background).
    Result mixerSuspend();
    Result mixerResume();
    // Channels playing now; `realChannels` may be null.
    Result getChannelsPlaying(int* channels, int* realChannels = nullptr) const;
    // "sdl" or "null" once initialised.
    Result getOutputName(std::string* name) const;
    // The null device, when that is what plays; for tests and headless checks.
    const NullDevice* nullDevice() const;

private:
    explicit CoreSystem(detail::Runtime* runtime) : runtime_(runtime) {}
    detail::Runtime* runtime_;
    friend class StudioSystem;
};

class StudioSystem {
public:
    // Creates a system; ErrHeaderMismatch when `headerVersion` is another major or minor version.
    static Result create(StudioSystem** system, unsigned headerVersion = kHeaderVersion);

    Result getCoreSystem(CoreSystem** core);
    // Opens the output device with `maxChannels` channels of budget.
    Result initialize(int maxChannels, unsigned studioFlags, unsigned coreFlags, void* extraDriverData = nullptr);
    // Advances the runtime: frees released instances that have ended, mixes on the null device.
    Result update();
    // Shuts down and deletes this system; every handle into it goes invalid.
    Result release();

    Result loadBankFile(const std::string& filename, unsigned flags, Bank* bank);
    // By path ("event:/pig0", "bus:/SE"); needs the bank with the strings loaded.
    Result getEvent(const std::string& path, EventDescription* description) const;
    Result getBus(const std::string& path, Bus* bus) const;

private:
    explicit StudioSystem(const RuntimeOptions& options);
    ~StudioSystem();
    std::shared_ptr<detail::Runtime> runtime_;
    std::unique_ptr<CoreSystem> core_;
};

}  // namespace audio
