#pragma once
// The game's looping music pieces, written as note lists for a small sequencer.
#include <vector>

#include "apps/soundgen/Effects.h"

namespace soundgen {

// "boost", "daytime", "enemy", "kouhai", "nighttime": each loops without a seam.
std::vector<NamedSound> makeMusic();

}  // namespace soundgen
