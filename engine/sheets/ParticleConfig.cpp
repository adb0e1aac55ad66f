/*
 * Fills a particle configuration from a parsed property list. Only a document that is not a
 * dictionary or a particle count that is not positive is refused, with the reason in `error`;
 * other missing keys get fallbacks. Some values depend on earlier ones: the end colour and end
 * spin on their start values, the emission rate on the capped count and the lifespan.
 */
#include "engine/sheets/ParticleConfig.h"

#include "engine/sheets/Plist.h"

namespace engine {

namespace {

// Each channel falls back on its own, so a file may give just some of the four keys.
ParticleColor readColor(const PlistValue& d, const std::string& prefix, const ParticleColor& fallback) {
    ParticleColor c;
    c.r = d.getFloat(prefix + "Red", fallback.r);
    c.g = d.getFloat(prefix + "Green", fallback.g);
    c.b = d.getFloat(prefix + "Blue", fallback.b);
    c.a = d.getFloat(prefix + "Alpha", fallback.a);
    return c;
}

}  // namespace

bool readParticleConfig(const PlistValue& d, ParticleConfig& c, std::string& error) {
    if (!d.isDict()) {
        error = "the document is not a dictionary";
        return false;
    }
    c.maxParticles = d.getInt("maxParticles", 0);
    if (c.maxParticles <= 0) {
        error = "no positive \"maxParticles\"";
        return false;
    }
    // A hostile or broken file must not make the system reserve unbounded memory.
    constexpr int kParticleLimit = 10000;
    // Larger counts are lowered rather than refused: 50000 becomes 10000. This comes before the
    // emission rate is derived, so that rate follows the capped count.
    if (c.maxParticles > kParticleLimit) {
        c.maxParticles = kParticleLimit;
    }
    c.duration = d.getFloat("duration", -1.0f);
    // A missing emitterType, or one other than 1, selects gravity mode. The settings of both modes
    // are read below whichever is chosen.
    c.mode = d.getInt("emitterType", 0) == 1 ? ParticleConfig::EmitterMode::Radius
                                             : ParticleConfig::EmitterMode::Gravity;
    c.angle = d.getFloat("angle");
    c.angleVariance = d.getFloat("angleVariance");
    c.life = d.getFloat("particleLifespan");
    c.lifeVariance = d.getFloat("particleLifespanVariance");
    c.sourcePositionVariance = Vec2(d.getFloat("sourcePositionVariancex"), d.getFloat("sourcePositionVariancey"));

    const ParticleColor zero{0, 0, 0, 0};
    c.startColor = readColor(d, "startColor", ParticleColor{});
    c.startColorVariance = readColor(d, "startColorVariance", zero);
    // The start colour must be read first, as it supplies missing end channels. With only
    // finishColorAlpha given as 0, particles keep their red, green and blue and fade out. Missing
    // variances are zero.
    c.endColor = readColor(d, "finishColor", c.startColor);
    c.endColorVariance = readColor(d, "finishColorVariance", zero);

    c.startSize = d.getFloat("startParticleSize");
    c.startSizeVariance = d.getFloat("startParticleSizeVariance");
    // A missing end size becomes -1, which stays distinct from a size of 0 given in the file.
    c.endSize = d.getFloat("finishParticleSize", -1.0f);
    c.endSizeVariance = d.getFloat("finishParticleSizeVariance");
    c.startSpin = d.getFloat("rotationStart");
    c.startSpinVariance = d.getFloat("rotationStartVariance");
    c.endSpin = d.getFloat("rotationEnd", c.startSpin);
    c.endSpinVariance = d.getFloat("rotationEndVariance");

    c.gravity = Vec2(d.getFloat("gravityx"), d.getFloat("gravityy"));
    c.speed = d.getFloat("speed");
    c.speedVariance = d.getFloat("speedVariance");
    c.radialAccel = d.getFloat("radialAcceleration");
    c.radialAccelVariance = d.getFloat("radialAccelVariance");
    c.tangentialAccel = d.getFloat("tangentialAcceleration");
    c.tangentialAccelVariance = d.getFloat("tangentialAccelVariance");
    c.rotationIsDir = d.getBool("rotationIsDir");

    // The file's maximum radius is where particles start and its minimum is where they end; a
    // missing minimum is stored as -1.
    c.startRadius = d.getFloat("maxRadius");
    c.startRadiusVariance = d.getFloat("maxRadiusVariance");
    c.endRadius = d.has("minRadius") ? d.getFloat("minRadius") : -1.0f;
    c.endRadiusVariance = d.getFloat("minRadiusVariance");
    c.rotatePerSecond = d.getFloat("rotatePerSecond");
    c.rotatePerSecondVariance = d.getFloat("rotatePerSecondVariance");

    c.blendSource = d.getInt("blendFuncSource", 770);
    c.blendDestination = d.getInt("blendFuncDestination", 771);

    c.textureFileName = d.getString("textureFileName");
    // Only the presence of embedded image data is recorded; the data itself is not decoded here.
    c.hasEmbeddedTexture = !d.getString("textureImageData").empty();

    float life = c.life > 0.0f ? c.life : 0.0f;
    // A rate in the file wins. Otherwise it is the count divided by the lifespan, enough to keep
    // the system full: 200 particles living 4 seconds give 50 a second. A lifespan of zero or less
    // gives rate 0 instead of dividing by it.
    c.emissionRate = d.has("emissionRate") ? d.getFloat("emissionRate")
                                           : (life > 0.0f ? static_cast<float>(c.maxParticles) / life : 0.0f);
    if (c.emissionRate < 0.0f) {
        c.emissionRate = 0.0f;
    }
    return true;
}

}  // namespace engine
