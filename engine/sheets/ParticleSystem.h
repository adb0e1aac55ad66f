#pragma once
// A particle emitter node configured from a particle plist. Every frame it emits, moves and
// ages its particles (gravity or radius mode) with its own seeded generator, so a run with
// the same seed shows the same particles. It records the live particles as textured, tinted
// quads and hands them to the renderer in one Particles command (its ParticleBatch). With auto-remove on, the node
// leaves its parent once its emission time is over and the last particle has died.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/render/ParticleBatch.h"
#include "engine/scene/Node.h"
#include "engine/sheets/ParticleConfig.h"

namespace engine {

class ParticleSystem : public Node {
public:
    // Where particles live once emitted: FREE stay where they were emitted when the node
    // moves; GROUPED (and RELATIVE) move with the node.
    enum class PositionType { FREE, RELATIVE, GROUPED };

    // Null (logged) when the file is missing or is no particle description.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config, const std::string& textureFile);

    bool initWithFile(const std::string& plistFile);
    bool initWithConfig(const ParticleConfig& config, const std::string& textureFile);

    // The seed the next created system starts from; each system takes the next number, so a
    // run that creates systems in the same order sees the same particles.
    static void setRandomSeed(uint32_t seed);

    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    void setDuration(float seconds) { config_.duration = seconds; }
    float getDuration() const { return config_.duration; }
    void setEmissionRate(float perSecond) { config_.emissionRate = perSecond; }
    float getEmissionRate() const { return config_.emissionRate; }
    void setTotalParticles(int count);
    int getTotalParticles() const { return config_.maxParticles; }
    const ParticleConfig& getConfig() const { return config_; }
    const std::string& getTextureFile() const { return batch_.texture; }
    void setTextureFile(const std::string& file) { batch_.texture = file; }

    // Stops emitting; living particles fade out their lives.
    void stopSystem();
    // Starts over: no particles, emission from the beginning.
    void resetSystem();
    bool isActive() const { return active_; }
    size_t getParticleCount() const { return particles_.size(); }
    // Emission time over and no particle left.
    bool isFinished() const { return !active_ && particles_.empty(); }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const VisitState& state) override;

    ParticleSystem() = default;

private:
    struct Particle {
        Vec2 position;  // world or node space, see worldSpace
        Vec2 direction;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode
        ParticleColor color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
    };

    float random11();
    void emitParticle();
    Vec2 emitterOrigin() const;

    ParticleConfig config_;
    PositionType positionType_ = PositionType::FREE;
    bool autoRemoveOnFinish_ = false;
    bool active_ = true;
    float elapsed_ = 0.0f;
    float emitCounter_ = 0.0f;
    std::vector<Particle> particles_;
    std::mt19937 random_;
    ParticleBatch batch_;
};

// The name game code knows the quad-drawn emitter by.
using ParticleSystemQuad = ParticleSystem;

}  // namespace engine
