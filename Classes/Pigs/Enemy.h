#pragma once
// One raider on the farm (a wolf, a dragon, a giant pig or a UFO: kinds 0 to 3 of
// enemyTable). It walks into the tap area, wanders, eats every pig at once, goes to the pork
// house and takes a share of the stock up to five times, and leaves, writing the outcome to
// the enemy history. Each tap on it costs it a hit point; a dog on guard drives it off with
// one strike. It leaves on its own once its stay time has passed since it arrived.
//
// The game manager creates enemies through the factory registered here (and gives each a
// touch listener that sends every enemy to the hit state), keeps the list and removes an
// enemy once it has set its death flag. Like the pig, every timed action ends in changeAi,
// which first stops the enemy's running actions. Main thread only.
//
// The enemy's picture is its child sprite "body", which plays the animations; the dog is a
// sprite "dog" beside it in the "pig" layer.
#include <cstdint>

#include "Classes/Pigs/Coin.h"
#include "Classes/Pigs/FarmActor.h"
#include "engine/math/Vec2.h"

namespace engine {
class Animation;
class Sprite;
}  // namespace engine

class Enemy : public FarmActor {
public:
    enum Ai {
        kArrive = 0,
        kWander = 1,
        kHit = 2,
        kAttack = 3,
        kToPorkHouse = 4,
        kSteal = 5,
        kLeave = 6,
    };
    // Steals an enemy makes at most.
    static constexpr int64_t kMaxSteals = 5;

    static Enemy* create();
    bool init() override;
    ~Enemy() override;

    // Registers createOnFarm as the game manager's enemy factory. The game calls it once at
    // start, before the first main scene.
    static void registerFactory();
    // What the manager's createEnemy asks for: an enemy of `kind` at the farm's "tap" node,
    // added to the "pig" layer, built and arriving. Null without a game manager.
    static Enemy* createOnFarm(int kind);

    // ---- properties
    int getAi() const override { return ai_; }
    virtual void setAi(int ai) { ai_ = ai; }
    virtual int getNextAi() const { return nextAi_; }
    virtual void setNextAi(int ai) { nextAi_ = ai; }
    int64_t getFramesPresent() const { return framesPresent_; }
    int64_t getValueEaten() const { return valueEaten_; }
    bool isDefeated() const { return defeated_; }
    int64_t getSteals() const { return steals_; }
    int getHitPoints() const { return hitPoints_; }

    // Builds the look and the dog, takes the kind's hit points, starts the per-frame update.
    void Setting();
    // Starts the pending state and chooses the next one.
    void changeAi();
    // The manager's way in (taps): `state` becomes pending and starts at once.
    void startAi(int state) override;
    // Moves to a farm point over `duration` seconds; then changeAi, unless it is leaving.
    void walk(const engine::Vec2& target, float duration);

    void update(float dt) override;

    void pauseActor() override;
    void resumeActor() override;

    engine::Sprite* getBody() const { return body_; }

private:
    // The kind's row of enemyTable (kind 0's for a kind out of range).
    int row() const;
    void stopAllEnemyActions();
    // A random point of the "tap" area.
    engine::Vec2 tapAreaTarget() const;
    void takeHit();
    void attack();
    void sendDog();
    // The dog's blow: the raid ends at once.
    void dogStrike();
    void steal();
    void leave();
    void chooseNext(int started);

    int64_t framesPresent_ = 0;
    int64_t valueEaten_ = 0;
    engine::Animation* walkAnimation_ = nullptr;
    engine::Animation* hitAnimation_ = nullptr;
    engine::Animation* eatAnimation_ = nullptr;
    engine::Animation* dogAnimation_ = nullptr;
    bool defeated_ = false;
    int64_t steals_ = 0;
    int hitPoints_ = 0;
    int ai_ = 0;
    int nextAi_ = 0;

    engine::Sprite* body_ = nullptr;
};
