#pragma once
// The SDL2 audio device, a target of its own (pigfarm_audio_sdl) beside the runtime's null
// device: only programs that play sound on a real device link it.
#include <memory>

#include "audio/OutputDevice.h"

namespace audio {

// An SDL2 audio device; its callback only calls Mixer::render.
std::unique_ptr<OutputDevice> makeSdlDevice();

// Makes the SDL2 device the one the runtime opens for the Automatic and Sdl backends.
void useSdlAudio();

}  // namespace audio
