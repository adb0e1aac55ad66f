#pragma once
// The game's sound effects, one function a sound, by the event name that plays it.
#include <string>
#include <vector>

#include "apps/soundgen/Synth.h"

namespace soundgen {

struct NamedSound {
    std::string name;
    Buffer samples;
};

// All sixteen effects, in the game's sound-table order ("battle" .. "newface").
std::vector<NamedSound> makeEffects();

}  // namespace soundgen
