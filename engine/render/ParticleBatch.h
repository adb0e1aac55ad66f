#pragma once
// What a particle system shows in one frame: its live particles as textured, tinted quads,
// the data of a Particles draw command.
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {

struct ParticleQuad {
    Vec2 position;       // centre
    float size = 0;      // side length
    float rotation = 0;  // degrees, clockwise
    Color4B color;
};

struct ParticleBatch {
    std::string texture;  // image file; empty: plain squares
    bool additive = false;
    // World (design) coordinates when true, else the node's own space.
    bool worldSpace = false;
    std::vector<ParticleQuad> quads;
};

}  // namespace engine
