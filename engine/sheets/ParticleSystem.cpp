/*
 * Builds particle emitters from a config or a plist and runs them frame by frame. A plist that
 * reads well is kept under its found path together with its texture path, and both ways of
 * creating end in initWithConfig, which seeds the generator and resets the state. From then on
 * update works in a fixed order: emit, stop when the duration is over, age and move, drop the
 * dead, and leave the parent if asked. draw copies the surviving particles into batch_ and changes
 * none of them.
 */
#include "engine/sheets/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/sheets/Plist.h"
#include "engine/sheets/SpriteSheet.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

uint32_t& nextSeed() {
    static uint32_t seed = 1;
    return seed;
}

// Clamps before scaling, because a value outside 0 to 255 would not fit the byte. 0.5 gives 127.5,
// which lround takes to 128.
uint8_t toByte(float channel) {
    float c = std::min(1.0f, std::max(0.0f, channel));
    return static_cast<uint8_t>(std::lround(c * 255.0f));
}

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Descriptions read so far, by the file a name was found as: the game makes the same few
// effects every few frames, and a description does not change while the game runs. Keyed by
// where the file lies, so a name found elsewhere after the search places changed is read
// afresh. Main thread only, as scenes are.
std::unordered_map<std::string, std::pair<ParticleConfig, std::string>>& readDescriptions() {
    static std::unordered_map<std::string, std::pair<ParticleConfig, std::string>> descriptions;
    return descriptions;
}

}  // namespace

void ParticleSystem::setRandomSeed(uint32_t seed) { nextSeed() = seed; }

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new (std::nothrow) ParticleSystem();
    // autorelease() comes only after a successful init, because the failure path deletes the
    // object itself. Deleting null, after a failed allocation, does nothing.
    if (system && system->initWithFile(plistFile)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, const std::string& textureFile) {
    auto* system = new (std::nothrow) ParticleSystem();
    if (system && system->initWithConfig(config, textureFile)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    const std::string found = FileUtils::getInstance()->fullPathForFilename(plistFile);
    // A name that is not found counts as unknown and goes on to loadPlistFile, which logs it.
    // Failures are not stored, so a bad file is read and logged again at each attempt.
    auto known = found.empty() ? readDescriptions().end() : readDescriptions().find(found);
    if (known != readDescriptions().end()) return initWithConfig(known->second.first, known->second.second);
    PlistValue root;
    if (!loadPlistFile(plistFile, root)) {
        return false;
    }
    ParticleConfig config;
    std::string error;
    if (!readParticleConfig(root, config, error)) {
        log("ParticleSystem: \"%s\" is no particle description: %s", plistFile.c_str(), error.c_str());
        return false;
    }
    std::string texture;
    if (!config.textureFileName.empty()) {
        texture = SpriteSheetLoader::resolveTexturePath(plistFile, config.textureFileName);
    } else if (config.hasEmbeddedTexture) {
        log("ParticleSystem: \"%s\" embeds its texture, which is not read; drawing plain squares", plistFile.c_str());
    }
    if (!found.empty()) readDescriptions().emplace(found, std::make_pair(config, texture));
    return initWithConfig(config, texture);
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, const std::string& textureFile) {
    if (!Node::init()) {
        return false;
    }
    if (config.maxParticles <= 0) {
        log("ParticleSystem: a system needs room for at least one particle");
        return false;
    }
    config_ = config;
    batch_.texture = textureFile;
    batch_.additive = config.additive();
    // Taken after the checks above, so a refused config uses up no seed. resetSystem does not seed
    // again: a restarted system goes on in its random sequence.
    random_.seed(nextSeed()++);
    particles_.reserve(static_cast<size_t>(config.maxParticles));
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    resetSystem();
    return true;
}

// The count is at least one. Since emitParticle appends, the resize cuts the youngest: lowering
// 100 live particles to 60 keeps the oldest 60. The emission rate stays as it was.
void ParticleSystem::setTotalParticles(int count) {
    config_.maxParticles = std::max(1, count);
    if (particles_.size() > static_cast<size_t>(config_.maxParticles)) {
        particles_.resize(static_cast<size_t>(config_.maxParticles));
    }
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0.0f;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.0f;
    emitCounter_ = 0.0f;
    particles_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// The shift leaves 0 to 2^24 - 1, and dividing by 2^23 gives 0 up to just under 2. A drawn 0 thus
// gives -1 and 2^23 gives 0, while 1 itself is not reached.
float ParticleSystem::random11() {
    // 24 random bits give an even spread over [-1, 1] with float precision.
    return static_cast<float>(random_() >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

Vec2 ParticleSystem::emitterOrigin() const {
    if (positionType_ == PositionType::FREE) {
        return getNodeToWorldTransform().apply(Vec2::ZERO);
    }
    return Vec2::ZERO;
}

// Each random11() call moves the generator on, so adding or dropping a draw changes what the same
// seed shows from there on. How many draws a particle takes depends on the config.
void ParticleSystem::emitParticle() {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVariance * random11());
    Vec2 offset(c.sourcePositionVariance.x * random11(), c.sourcePositionVariance.y * random11());
    if (positionType_ == PositionType::FREE) {
        const AffineTransform world = getNodeToWorldTransform();
        p.position = world.apply(offset);
    } else {
        p.position = offset;
    }

    ParticleColor start{clamp01(c.startColor.r + c.startColorVariance.r * random11()),
                        clamp01(c.startColor.g + c.startColorVariance.g * random11()),
                        clamp01(c.startColor.b + c.startColorVariance.b * random11()),
                        clamp01(c.startColor.a + c.startColorVariance.a * random11())};
    ParticleColor end{clamp01(c.endColor.r + c.endColorVariance.r * random11()),
                      clamp01(c.endColor.g + c.endColorVariance.g * random11()),
                      clamp01(c.endColor.b + c.endColorVariance.b * random11()),
                      clamp01(c.endColor.a + c.endColorVariance.a * random11())};
    p.color = start;
    // A particle without life would divide by zero below, so the divisor becomes 1. It is not
    // drawn: the update that emits it also drops it.
    float life = p.timeToLive > 0.0f ? p.timeToLive : 1.0f;
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * random11());
    p.size = startSize;
    // A negative end size means no change: deltaSize keeps its default of 0 and no random number
    // is drawn.
    if (c.endSize >= 0.0f) {
        float endSize = std::max(0.0f, c.endSize + c.endSizeVariance * random11());
        p.deltaSize = (endSize - startSize) / life;
    }
    float startSpin = c.startSpin + c.startSpinVariance * random11();
    float endSpin = c.endSpin + c.endSpinVariance * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    float angle = (c.angle + c.angleVariance * random11()) * kPi / 180.0f;
    if (c.mode == ParticleConfig::EmitterMode::Gravity) {
        float speed = c.speed + c.speedVariance * random11();
        p.direction = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVariance * random11();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * random11();
        if (c.rotationIsDir) {
            // atan2 measures counter-clockwise while rotation runs clockwise, hence the minus: a
            // particle flying straight up starts at -90. Only the start spin is replaced;
            // deltaRotation still applies.
            p.rotation = -std::atan2(p.direction.y, p.direction.x) * 180.0f / kPi;
        }
    } else {
        float startRadius = c.startRadius + c.startRadiusVariance * random11();
        float endRadius = c.endRadius >= 0.0f ? c.endRadius + c.endRadiusVariance * random11() : startRadius;
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = angle;
        // Held in radians per second in spite of the field's name, because update adds it to
        // p.angle, which is in radians: 90 becomes about 1.57.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVariance * random11()) * kPi / 180.0f;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (dt < 0.0f) {
        return;
    }
    if (active_ && config_.emissionRate > 0.0f) {
        float rate = 1.0f / config_.emissionRate;
        if (particles_.size() < static_cast<size_t>(config_.maxParticles)) {
            // Time is saved up only while there is room. Otherwise a full system would release a
            // burst of overdue particles as soon as some die.
            emitCounter_ += dt;
        }
        // Each particle costs 1 / emissionRate seconds, and the counter may end below zero, which
        // delays the next one. At 10 per second and a dt of 0.25 it goes 0.25, 0.15, 0.05, -0.05:
        // three particles in this frame.
        while (particles_.size() < static_cast<size_t>(config_.maxParticles) && emitCounter_ > 0.0f) {
            emitParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        // A negative duration never ends. The check follows the emission, so the frame that
        // reaches the limit still emits.
        if (config_.duration >= 0.0f && elapsed_ >= config_.duration) {
            stopSystem();
        }
    }

    const Vec2 origin = emitterOrigin();
    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        // The dead are only skipped here, since erasing would invalidate the running loop.
        // Particles emitted above are aged by the whole dt as well.
        if (p.timeToLive <= 0.0f) {
            continue;
        }
        if (config_.mode == ParticleConfig::EmitterMode::Gravity) {
            Vec2 radial = (p.position - origin).getNormalized();
            // The radial direction turned a quarter counter-clockwise: (1, 0) gives (0, 1).
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
            p.direction += accel * dt;
            p.position += p.direction * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The minus signs put angle 0 on the left: with radius 10 the particle lies at (-10,
            // 0) from the origin. The position is computed afresh each frame, so the offset drawn
            // at emission has no effect in this mode.
            p.position = origin + Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }
    // Has to come before the isFinished() test, so that the last death is noticed in the same
    // frame. The remaining particles keep their order, oldest first.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.timeToLive <= 0.0f; }),
                     particles_.end());

    if (autoRemoveOnFinish_ && isFinished() && getParent()) {
        // Kept alive until the frame ends: this call is still running on the node.
        retain();
        autorelease();
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const VisitState& state) {
    batch_.worldSpace = positionType_ == PositionType::FREE;
    batch_.quads.clear();
    for (const Particle& p : particles_) {
        ParticleQuad q;
        q.position = p.position;
        q.size = p.size;
        q.rotation = p.rotation;
        q.color = Color4B(toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a));
        batch_.quads.push_back(q);
    }
    DrawCommand command = placedCommand(DrawCommand::Kind::Particles, state);
    command.texture = batch_.texture;
    // A pointer to the member and not a copy, so batch_ must stay in place and unchanged until the
    // renderer has used the command.
    command.particles = &batch_;
    renderer.submit(command);
}

}  // namespace engine
