#pragma once
// One pig on the farm. It walks (or, made by a tap on the pig house, hops) from the pig
// house into one of six pasture areas, wanders, rests and hops there, runs to feed where the
// player taps, eats and grows, shows short mood balloons and, once full grown and ripe,
// walks to the pork house and is shipped, adding its worth to the stock. An enemy can eat
// it instead. The game manager creates pigs through the factory registered here, tells
// them where to go (startAi) and removes a pig once it has set its death flag.
//
// Two coupled state machines drive it: the behaviour (`ai`) and the mood (`mental`), each
// a current and a pending value; changeAi and changeMental move the pending value in and
// choose the next one. Every timed action ends in changeAi, which first stops the pig's
// running actions, so the manager may interrupt any of them cleanly. Main thread only.
//
// The pig's picture is its child sprite "body" (the manager keeps actors as FarmActor, a
// plain node), which plays the walking animations; the pig node moves, scales and fades.
#include <cstdint>
#include <memory>

#include "Classes/Pigs/Coin.h"
#include "Classes/Pigs/FarmActor.h"
#include "Classes/Pigs/PigAi.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

class PigLook;

namespace engine {
class Animation;
class Label;
class Sprite;
}  // namespace engine

class Pigs : public FarmActor {
public:
    // Moods with something to show, and the two that hide or keep the balloon.
    enum Mental {
        kMentalNone = 0,
        kMentalEating = 5,
        kMentalToFeed = 8,
        kMentalNew = 9,
        kMentalBoost = 10,
        kMentalCoin = 11,
        kMentalHide = 12,
    };
    // Facing, as in the walking animations: 0 down, 1 left, 2 up, 3 right.
    enum Direction { kDown = 0, kLeft = 1, kUp = 2, kRight = 3 };

    static constexpr int64_t kStartWeight = 3000;
    static constexpr int64_t kFullWeight = 5000;
    static constexpr int64_t kRipeAt = 80;
    static constexpr int kAreaCount = 6;

    static Pigs* create();
    bool init() override;

    // Registers createOnFarm as the game manager's pig factory. The game calls it once at
    // start, before the first main scene.
    static void registerFactory();
    // What the manager's createPigs asks for: a pig of `kind` at the farm's "pigstart", in
    // area (pigs on the farm) mod 6, built, added to the "pig" layer and fading in
    // (instantly when made by a tap); then it shows its opening mood and enters its area.
    // Null without a game manager.
    static Pigs* createOnFarm(int kind, bool fromTap);

    // ---- properties
    int getAi() const override { return ai_; }
    virtual void setAi(int ai) { ai_ = ai; }
    virtual int getNextAi() const { return nextAi_; }
    virtual void setNextAi(int ai) { nextAi_ = ai; }
    virtual int getMental() const { return mental_; }
    virtual void setMental(int mental) { mental_ = mental; }
    virtual int getNextMental() const { return nextMental_; }
    virtual void setNextMental(int mental) { nextMental_ = mental; }
    virtual int getType() const { return type_; }
    virtual void setType(int type) { type_ = type; }
    virtual bool getTap() const { return tap_; }
    virtual void setTap(bool tap) { tap_ = tap; }
    int64_t getWeight() const { return weight_; }
    void setWeight(int64_t weight) { weight_ = weight; }
    int64_t getRipeness() const { return ripeness_; }
    int getDirection() const { return direction_; }

    // Builds the look (picture, walking and dash animations, the "dash" and "balloon"
    // children) and starts the per-frame update.
    void Setting();

    // ---- behaviour
    // Starts the pending behaviour state and chooses the next one.
    void changeAi();
    // The manager's way in: `state` becomes pending and starts at once.
    void startAi(int state) override;
    // Picks the next idle state: wander 70 %, rest 15 %, hop 15 %.
    void setAiDefault();
    // Shows the pending mood and chooses the next one.
    void changeMental();
    void setMentalDefault();
    // Timed moves in farm coordinates that end in changeAi; 0 seconds means a random
    // duration. Both take half the time during a boost.
    void walk(const engine::Vec2& target, float duration);
    void jump(const engine::Vec2& target, float duration);
    // Shows the balloon with this text and colour; one of the pig's own actions hides it
    // after a second.
    void ballon(const std::string& text, const engine::Color3B& colour);
    // One portion of feed eaten.
    void esaUpdate();

    void update(float dt) override;

    // The farm freezes and wakes the picture with the pig.
    void pauseActor() override;
    void resumeActor() override;

    // The shipping value of one pig of `kind` at `weight`: weight / 5000 of its table worth,
    // in double precision, truncated.
    static Coin payout(int kind, int64_t weight);

    engine::Sprite* getBody() const { return body_; }

private:
    // 2 while a boost runs, else 1.
    static int mult();
    void stopAllPigActions();
    // A random point of the pig's area (its "area%02d" node); of the "tap" area when the
    // layout lacks that node, and where the pig is when it has neither.
    engine::Vec2 areaTarget() const;
    // Faces `target` and starts the walking animation of that facing, looped, at the speed of
    // the boost state the pig last showed.
    void faceAndAnimate(const engine::Vec2& target);
    // The walking animation of the pig's facing at that speed.
    engine::Animation* walkAnimation() const;
    void placeDash();
    // Writes the pig's scale for its weight, its children's scale and the dash's visibility
    // where they differ from what the weight and the boost call for.
    void refreshLook(float scale, bool boost);
    void ship();
    void vibrate();

    int direction_ = kDown;
    int64_t weight_ = kStartWeight;
    int64_t ripeness_ = 0;
    // The kind's pictures and animations, shared with the other pigs of the kind.
    std::shared_ptr<const PigLook> look_;
    int ai_ = 0;
    int nextAi_ = 0;
    int mental_ = 0;
    int nextMental_ = 0;
    int type_ = 0;
    bool tap_ = false;

    // What update last gave the balloon and the dash (their scale, for this weight) and the
    // dash and the walking speed (for this boost state: 1 on, 0 off); none before the first
    // update.
    static constexpr int8_t kBoostNotShown = -1;
    int64_t childScaleWeight_ = -1;
    int8_t boostShown_ = kBoostNotShown;

    engine::Sprite* body_ = nullptr;
    engine::Sprite* dash_ = nullptr;
    engine::Sprite* balloon_ = nullptr;
    engine::Label* text_ = nullptr;
};
