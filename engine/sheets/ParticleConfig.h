#pragma once
// The parameters of a particle system as particle designers write them into a plist (the
// common keys: "maxParticles", "duration", "emitterType", "angle", "speed", "gravityx",
// "particleLifespan", "startColorRed", "startParticleSize", "rotationStart", "maxRadius",
// "textureFileName", ... each with its "Variance" partner). A value is drawn per particle as
// base + variance * r with r uniform in [-1, 1].
#include <string>

#include "engine/math/Vec2.h"

namespace engine {

class PlistValue;

struct ParticleColor {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

struct ParticleConfig {
    enum class EmitterMode { Gravity = 0, Radius = 1 };

    int maxParticles = 0;
    float duration = -1.0f;     // seconds of emission; -1 emits until stopped
    float emissionRate = 0.0f;  // particles per second (maxParticles / lifespan by default)
    EmitterMode mode = EmitterMode::Gravity;

    float angle = 0.0f, angleVariance = 0.0f;  // degrees, counter-clockwise from +x
    float life = 0.0f, lifeVariance = 0.0f;
    Vec2 sourcePositionVariance;

    ParticleColor startColor, startColorVariance;
    ParticleColor endColor, endColorVariance;
    float startSize = 0.0f, startSizeVariance = 0.0f;
    float endSize = -1.0f, endSizeVariance = 0.0f;     // -1: the start size throughout
    float startSpin = 0.0f, startSpinVariance = 0.0f;  // degrees, clockwise
    float endSpin = 0.0f, endSpinVariance = 0.0f;

    // Gravity mode
    Vec2 gravity;
    float speed = 0.0f, speedVariance = 0.0f;
    float radialAccel = 0.0f, radialAccelVariance = 0.0f;
    float tangentialAccel = 0.0f, tangentialAccelVariance = 0.0f;
    bool rotationIsDir = false;

    // Radius mode
    float startRadius = 0.0f, startRadiusVariance = 0.0f;
    float endRadius = -1.0f, endRadiusVariance = 0.0f;  // -1: the start radius throughout
    float rotatePerSecond = 0.0f, rotatePerSecondVariance = 0.0f;

    // Additive blending when the destination factor is GL_ONE.
    int blendSource = 770;       // GL_SRC_ALPHA
    int blendDestination = 771;  // GL_ONE_MINUS_SRC_ALPHA
    bool additive() const { return blendDestination == 1; }

    std::string textureFileName;  // as written (relative to the plist)
    bool hasEmbeddedTexture = false;
};

// Reads a parsed particle plist. False (with a reason) when it is no particle description:
// not a dictionary, or no positive "maxParticles".
bool readParticleConfig(const PlistValue& root, ParticleConfig& config, std::string& error);

}  // namespace engine
