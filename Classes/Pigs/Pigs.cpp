#include "Classes/Pigs/Pigs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Classes/Pigs/GameManager.h"

#include "Classes/Pigs/GameParts.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Pigs/PigActorSupport.h"
#include "Classes/Pigs/PigLook.h"
#include "Classes/Pigs/PigLooks.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Random.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {

// ---- look
constexpr float kStartScale = 0.7f;
constexpr const char* kBalloonFile = "balloon000.png";
constexpr const char* kFontFile = "res/fonts/keifont.ttf";
constexpr float kBalloonFontSize = 22.0f;
constexpr float kBalloonSeconds = 1.0f;

// ---- timing (seconds)
constexpr float kFadeInSeconds = 1.0f;
constexpr float kEnterWalkSeconds = 6.0f;
constexpr float kEnterJumpSeconds = 1.0f;
constexpr float kWalkMinSeconds = 2.8f;
constexpr float kWalkMaxSeconds = 4.0f;
constexpr float kIdleMaxSeconds = 3.0f;  // rest and hop last [0, 3)
constexpr float kFeedWalkSeconds = 1.5f;
constexpr float kEatSeconds = 0.5f;
constexpr float kEatenMoveSeconds = 0.5f;
constexpr float kEatenFadeSeconds = 0.5f;
constexpr float kShipWalkSeconds = 3.5f;
constexpr float kShipFadeSeconds = 0.4f;
constexpr float kVibrationGapSeconds = 0.5f;
constexpr float kHopHeight = 30.0f;
constexpr float kEnterJumpHeight = 150.0f;

// ---- growth
// A pig that far from the feed point has arrived at it.
constexpr float kFeedReachDistance = 100.0f;
// Feed portions: 180 growth steps after the tutorial, a fixed 1800 during it.
constexpr float kPortionSteps = 180.0f;
constexpr float kTutorialPortion = 1800.0f;
// During the tutorial a full-grown pig ripens at once.
constexpr int64_t kTutorialRipening = 80;

// ---- shipping effect
constexpr float kCoinRise = 50.0f;
constexpr float kCoinRiseSeconds = 0.5f;
constexpr float kCoinOffsetY = 40.0f;

// Weighted choices over the states 0..10 and the moods 0..12.
const std::vector<float> kIdleWeights = {0, 70, 15, 0, 0, 15, 0, 0, 0, 0, 0};
constexpr float kMoodWeight = 0.1f;
constexpr float kSleepyDay = 0.1f, kSleepyNight = 0.3f;
constexpr float kQuietDay = 99.3f, kQuietNight = 99.1f;

struct MoodLook {
    const char* text;  // null: the mood shows nothing
    engine::Color3B colour;
};
// Indexed by mood 0..11; 12 hides the balloon.
const MoodLook kMoodLooks[] = {
        {nullptr, {}},               // 0 none
        {"♥", {255, 0, 0}},          // 1
        {";_;", {0, 0, 255}},        // 2
        {"怒", {255, 0, 0}},         // 3
        {"zzz", {0, 0, 0}},          // 4
        {nullptr, {}},               // 5 eating
        {"^_-", {0, 255, 0}},        // 6
        {"...", {0, 0, 0}},          // 7
        {nullptr, {}},               // 8 on the way to feed
        {"New", {0, 0, 255}},        // 9
        {"Boost", {166, 166, 166}},  // 10
        {"$", {255, 255, 0}},        // 11
};
constexpr int kMoodLookCount = static_cast<int>(sizeof(kMoodLooks) / sizeof(kMoodLooks[0]));

bool validKind(int kind) { return kind >= 0 && kind < kPigKindCount; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------------------------

Pigs* Pigs::create() {
    auto* pig = new Pigs();
    if (pig->init()) {
        pig->autorelease();
        return pig;
    }
    delete pig;
    return nullptr;
}

bool Pigs::init() {
    if (!FarmActor::init()) return false;
    // The picture, the dash and the balloon fade in and out with the pig.
    setCascadeOpacityEnabled(true);
    return true;
}

void Pigs::registerFactory() {
    GameParts::get().pig = [](int kind, bool fromTap) -> FarmActor* { return createOnFarm(kind, fromTap); };
}

Pigs* Pigs::createOnFarm(int kind, bool fromTap) {
    GameManager* manager = GameManager::getInstance();
    if (!manager) return nullptr;
    if (!validKind(kind)) {
        actors::logOnce("Pigs: no pig kind " + std::to_string(kind) + "; no pig is made");
        return nullptr;
    }
    Pigs* pig = create();
    pig->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    if (engine::Node* start = actors::farmNode("pigstart")) pig->setPosition(start->getPosition());
    pig->setType(manager->getPigsNum() % kAreaCount);
    pig->setKind(kind);
    pig->Setting();
    if (fromTap) pig->setTap(true);

    // The opening mood is decided now: a kind discovered while the pig fades in still
    // greets the player as new.
    int opening = -1;
    if (kind == kSilverPig)
        opening = kMentalBoost;
    else if (kind == kGoldenPig)
        opening = kMentalCoin;
    else if (!manager->isPigHistory(kind))
        opening = kMentalNew;

    if (engine::Node* layer = manager->getPigLayer()) layer->addChild(pig);
    pig->runAction(engine::Sequence::create(engine::FadeIn::create(fromTap ? 0.0f : kFadeInSeconds),
                                            engine::CallFunc::create([pig, opening] {
                                                if (opening >= 0) pig->setNextMental(opening);
                                                pig->changeAi();
                                            })));
    return pig;
}

// ---------------------------------------------------------------------------------------------
// The look
// ---------------------------------------------------------------------------------------------

void Pigs::Setting() {
    const int kind = getKind();
    // The farm's look of the kind; a pig made without a farm builds its own.
    GameManager* manager = GameManager::getInstance();
    look_ = manager ? manager->getPigLooks().forKind(kind) : nullptr;
    if (!look_) look_ = std::make_shared<const PigLook>(kind);

    // The picture.
    body_ = actors::replaceBody(this, body_, look_->bodyFrame());
    const engine::Size size = body_->getContentSize();

    // The dash: speed lines shown during a boost.
    if (dash_) removeChild(dash_);
    dash_ = actors::spriteWithFrame(look_->dashFrame());
    dash_->setName("dash");
    dash_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    dash_->setPosition(size.width * 0.5f, size.height);
    dash_->setVisible(false);
    addChild(dash_);

    // The mood balloon and its text.
    if (balloon_) removeChild(balloon_);
    balloon_ = actors::spriteWithFile(kBalloonFile);
    balloon_->setName("balloon");
    balloon_->setCascadeOpacityEnabled(true);
    const engine::Size balloonSize = balloon_->getContentSize();
    balloon_->setPosition(size.width * 0.8f, size.height + balloonSize.height * 0.5f);
    balloon_->setVisible(false);
    addChild(balloon_);
    text_ = engine::Label::createWithTTF("", kFontFile, kBalloonFontSize);
    text_->setName("text");
    text_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    text_->setPosition(balloonSize.width * 0.5f, balloonSize.height * 0.5f);
    balloon_->addChild(text_);

    // The new children and the walks take the weight's scale and the boost's look at the next
    // update.
    childScaleWeight_ = -1;
    boostShown_ = kBoostNotShown;

    // Invisible until the spawner fades it in.
    setScale(kStartScale);
    setOpacity(0);
    scheduleUpdate();
}

void Pigs::pauseActor() {
    FarmActor::pauseActor();
    if (body_) body_->pause();
    if (dash_) dash_->pause();
}

void Pigs::resumeActor() {
    FarmActor::resumeActor();
    if (body_) body_->resume();
    if (dash_) dash_->resume();
}

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------

int Pigs::mult() {
    GameManager* manager = GameManager::getInstance();
    return manager && manager->isNowBoost() ? 2 : 1;
}

void Pigs::update(float) {
    GameManager* manager = GameManager::getInstance();
    if (!manager || !body_) return;
    const bool boost = manager->isNowBoost();
    const int m = boost ? 2 : 1;

    // Size by weight; the balloon and the dash keep their size on screen. Only the pig and
    // these two set the children's scale, the dash's visibility and the walking speed, so
    // they are written when the weight or the boost changed (hundreds of pigs, every frame,
    // and most of them changed nothing since the last one).
    const float scale = std::min(static_cast<float>(weight_) / static_cast<float>(kFullWeight), 1.0f);
    if (getScaleX() != scale || getScaleY() != scale || weight_ != childScaleWeight_ ||
        boostShown_ != static_cast<int8_t>(boost))
        refreshLook(scale, boost);

    // Being eaten: nothing else matters.
    if (ai_ == kPigEaten) return;

    // At the feed.
    if (ai_ == kPigGoToFeed && getPosition().distance(manager->getTouch()) <= kFeedReachDistance) changeAi();

    // Ripe: off to the pork house.
    if (ai_ < kPigGoToShip && ripeness_ >= kRipeAt) {
        setNextAi(kPigGoToShip);
        changeAi();
    }

    // Growth, after the tutorial only, not while entering the area or while an enemy is here.
    const bool finished = manager->getTutorial() == kTutorialFinished;
    if (weight_ < kFullWeight) {
        if (!finished) return;
        if (ai_ == kPigEnterArea) return;
        if (!manager->isEnemy())
            weight_ += static_cast<int64_t>(static_cast<float>(m) * GameManager::getGrowthFactor());
        if (weight_ < kFullWeight) return;
    }

    // Ripening.
    ripeness_ += finished ? m : m * kTutorialRipening;
}

void Pigs::refreshLook(float scale, bool boost) {
    if (getScaleX() != scale || getScaleY() != scale) setScale(scale);
    if (weight_ != childScaleWeight_) {
        childScaleWeight_ = weight_;
        const int64_t shown = std::max<int64_t>(1, std::min(weight_, kFullWeight));
        const float childScale = static_cast<float>(kFullWeight) / static_cast<float>(shown);
        balloon_->setScale(childScale);
        dash_->setScale(childScale);
    }
    if (boostShown_ != static_cast<int8_t>(boost)) {
        boostShown_ = static_cast<int8_t>(boost);
        dash_->setVisible(boost);
    }
}

void Pigs::esaUpdate() {
    setScale(std::min(static_cast<float>(weight_) / static_cast<float>(kFullWeight), 1.0f));
    GameManager* manager = GameManager::getInstance();
    const bool finished = manager && manager->getTutorial() == kTutorialFinished;
    const float m = static_cast<float>(mult());
    const float gain = finished ? m * kPortionSteps * GameManager::getGrowthFactor() : m * kTutorialPortion;
    weight_ += static_cast<int64_t>(gain);
}

// ---------------------------------------------------------------------------------------------
// Behaviour
// ---------------------------------------------------------------------------------------------

void Pigs::stopAllPigActions() {
    stopAllActions();
    if (body_) body_->stopAllActions();
}

void Pigs::startAi(int state) {
    setNextAi(state);
    changeAi();
}

void Pigs::changeAi() {
    // Whatever runs now ends here; its end callback never comes.
    stopAllPigActions();
    ai_ = nextAi_;
    GameManager* manager = GameManager::getInstance();

    // The new state's action.
    switch (ai_) {
        case kPigEnterArea: {
            engine::Vec2 target = areaTarget();
            if (tap_)
                jump(target, kEnterJumpSeconds);
            else
                walk(target, kEnterWalkSeconds);
            break;
        }
        case kPigWander:
            walk(areaTarget(), 0.0f);
            break;
        case kPigGoToFeed:
            walk(manager ? manager->getTouch() : getPosition(), kFeedWalkSeconds);
            setNextMental(kMentalToFeed);
            break;
        case kPigEat:
            actors::loopAnimation(body_, walkAnimation());
            runAction(engine::Sequence::create(engine::DelayTime::create(kEatSeconds),
                                               engine::CallFunc::create([this] { changeAi(); })));
            esaUpdate();
            break;
        case kPigHop:
            runAction(engine::Sequence::create(engine::JumpBy::create(Random::getRandomFloat(kIdleMaxSeconds, 0.0f),
                                                                      engine::Vec2::ZERO, kHopHeight, 1),
                                               engine::CallFunc::create([this] { changeAi(); })));
            break;
        case kPigEaten: {
            engine::Vec2 enemy = manager && manager->isEnemy() ? manager->getEnemyPos() : getPosition();
            actors::loopAnimation(body_, walkAnimation());
            runAction(engine::Sequence::create(
                    engine::MoveTo::create(kEatenMoveSeconds, enemy), engine::FadeOut::create(kEatenFadeSeconds),
                    engine::CallFunc::create([this] { setDie(true); }), engine::RemoveSelf::create()));
            break;
        }
        case kPigGoToShip: {
            engine::Node* exit = actors::farmNode("porkhouse_before");
            walk(exit ? exit->getPosition() : getPosition(), kShipWalkSeconds);
            break;
        }
        case kPigShipped:
            ship();
            break;
        case kPigRest:
        default:
            // Resting; a state the pig does not know (bad input) rests too, so the pig
            // carries on with its idle cycle instead of standing still for good.
            if (ai_ != kPigRest) actors::logOnce("Pigs: no behaviour state " + std::to_string(ai_) + "; the pig rests");
            runAction(engine::Sequence::create(engine::DelayTime::create(Random::getRandomFloat(kIdleMaxSeconds, 0.0f)),
                                               engine::CallFunc::create([this] { changeAi(); })));
            break;
    }

    // The state that follows.
    switch (ai_) {
        case kPigEnterArea:
            if (getKind() == kSilverPig || getKind() == kGoldenPig) vibrate();
            setAiDefault();
            break;
        case kPigGoToFeed:
            nextAi_ = kPigEat;
            break;
        case kPigEaten:
        case kPigGoToShip:
            nextAi_ = kPigShipped;
            break;
        default:
            setAiDefault();
            break;
    }

    // The mood that goes with it.
    changeMental();
}

void Pigs::setAiDefault() { nextAi_ = Random::getRandomCheatNum(kIdleWeights); }

void Pigs::vibrate() {
    AdUtils::feedBack();
    scheduleOnce([](float) { AdUtils::feedBack(); }, kVibrationGapSeconds, "pig_feedback");
}

engine::Vec2 Pigs::areaTarget() const {
    // A layout without the pasture areas lets the pigs roam the whole tap area instead.
    engine::Node* area = actors::farmNode(actors::imageName("area%02d", type_));
    if (!area) area = actors::farmNode("tap");
    if (!area) return getPosition();
    const engine::Size& areaSize = area->getContentSize();
    const engine::Size& own = getContentSize();
    const float halfX = (areaSize.width - own.width) / 2.0f;
    const float halfY = (areaSize.height - own.height) / 2.0f;
    const float x = area->getPositionX() + Random::getRandomFloat(halfX, -halfX);
    const float y = area->getPositionY() + Random::getRandomFloat(halfY, -halfY);
    return engine::Vec2(x, y);
}

void Pigs::faceAndAnimate(const engine::Vec2& target) {
    const engine::Vec2 offset = target - getPosition();
    if (std::fabs(offset.x) > std::fabs(offset.y))
        direction_ = offset.x > 0 ? kRight : kLeft;
    else
        direction_ = offset.y > 0 ? kUp : kDown;
    actors::loopAnimation(body_, walkAnimation());
}

engine::Animation* Pigs::walkAnimation() const { return look_ ? look_->walk(direction_, boostShown_ == 1) : nullptr; }

void Pigs::walk(const engine::Vec2& target, float duration) {
    if (duration == 0.0f) duration = Random::getRandomFloat(kWalkMaxSeconds, kWalkMinSeconds);
    faceAndAnimate(target);
    const int m = mult();
    // The walk of hundreds of pigs: the move and the call at its end in one action.
    runAction(engine::MoveToThenCall::create(duration / static_cast<float>(m), target, [this] { changeAi(); }));
    if (m == 2 && dash_) {
        // One dash animation at a time, whatever the number of walks during the boost.
        dash_->stopAllActions();
        actors::loopAnimation(dash_, look_->dash());
        dash_->setVisible(true);
        placeDash();
    }
}

void Pigs::placeDash() {
    const engine::Size& size = getContentSize();
    switch (direction_) {
        case kDown:
            dash_->setPosition(size.width * 0.5f, size.height);
            break;
        case kLeft:
            dash_->setPosition(size.width, size.height * 0.5f);
            break;
        case kUp:
            dash_->setPosition(size.width * 0.5f, 0.0f);
            break;
        default:
            dash_->setPosition(0.0f, size.height * 0.5f);
            break;
    }
}

void Pigs::jump(const engine::Vec2& target, float duration) {
    if (duration == 0.0f) duration = Random::getRandomFloat(kWalkMaxSeconds, kWalkMinSeconds);
    faceAndAnimate(target);
    duration /= static_cast<float>(mult());
    // The hop and the move end together; whichever ends first starts the next state, and
    // that stops the other.
    runAction(engine::Sequence::create(engine::JumpBy::create(duration, engine::Vec2::ZERO, kEnterJumpHeight, 1),
                                       engine::CallFunc::create([this] { changeAi(); })));
    runAction(engine::Sequence::create(engine::MoveTo::create(duration, target),
                                       engine::CallFunc::create([this] { changeAi(); })));
}

// ---------------------------------------------------------------------------------------------
// Shipping
// ---------------------------------------------------------------------------------------------

Coin Pigs::payout(int kind, int64_t weight) {
    if (!validKind(kind)) return 0;
    const double value =
            static_cast<double>(weight) / static_cast<double>(kFullWeight) * static_cast<double>(moneyKindTable[kind]);
    if (!(value > 0.0)) return 0;
    return Coin(value);
}

void Pigs::ship() {
    GameManager* manager = GameManager::getInstance();
    const int kind = getKind();
    if (manager) manager->setPigkind(kind);

    // The coin that rises from the pork house door.
    if (engine::Node* parent = look_ ? getParent() : nullptr) {
        engine::Sprite* coin = actors::spriteWithFrame(look_->coinFrame());
        coin->setName("coin");
        coin->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        coin->setPosition(getPositionX(), getPositionY() + kCoinOffsetY);
        parent->addChild(coin);
        actors::loopAnimation(coin, look_->coinSpin());
        coin->runAction(engine::Sequence::create(
                engine::MoveBy::create(kCoinRiseSeconds, engine::Vec2(0.0f, kCoinRise)), engine::RemoveSelf::create()));
    }

    // The pig's worth, more for a pig fed past full grown.
    if (manager) manager->addStockCoin(payout(kind, weight_));

    runAction(engine::Sequence::create(engine::FadeOut::create(kShipFadeSeconds), engine::CallFunc::create([this] {
                                           setDie(true);
                                           if (GameManager* current = GameManager::getInstance())
                                               current->tutorialPigEnd();
                                           AudioManager::getInstance()->playSe(SoundEffect::Result, 1.0f);
                                       }),
                                       engine::RemoveSelf::create()));
}

// ---------------------------------------------------------------------------------------------
// Moods
// ---------------------------------------------------------------------------------------------

void Pigs::changeMental() {
    // Show the mood.
    mental_ = nextMental_;
    if (mental_ == kMentalHide) {
        if (balloon_) balloon_->setVisible(false);
    } else if (mental_ >= 0 && mental_ < kMoodLookCount && kMoodLooks[mental_].text) {
        ballon(localized(kMoodLooks[mental_].text), kMoodLooks[mental_].colour);
    }

    // The next one: a new kind keeps saying so until it is discovered, the bonus pigs
    // always show theirs, the coming state may bring its own.
    GameManager* manager = GameManager::getInstance();
    if (mental_ == kMentalNew && manager && !manager->isPigHistory(getKind()))
        nextMental_ = kMentalNew;
    else if (mental_ == kMentalBoost || mental_ == kMentalCoin)
        nextMental_ = mental_;
    else if (nextAi_ == kPigGoToShip || nextAi_ == kPigShipped)
        nextMental_ = kMentalHide;
    else if (nextAi_ == kPigEaten)
        nextMental_ = 2;
    else if (nextAi_ == kPigEat)
        nextMental_ = kMentalEating;
    else
        setMentalDefault();
}

void Pigs::setMentalDefault() {
    auto weightsFor = [](bool dark) {
        return std::vector<float>{0,
                                  kMoodWeight,
                                  kMoodWeight,
                                  kMoodWeight,
                                  dark ? kSleepyNight : kSleepyDay,
                                  kMoodWeight,
                                  kMoodWeight,
                                  kMoodWeight,
                                  0,
                                  0,
                                  0,
                                  0,
                                  dark ? kQuietNight : kQuietDay};
    };
    // Built once: every pig draws its next mood at almost every change of state.
    static const std::vector<float> day = weightsFor(false);
    static const std::vector<float> dark = weightsFor(true);
    nextMental_ = Random::getRandomCheatNum(night() ? dark : day);
}

void Pigs::ballon(const std::string& text, const engine::Color3B& colour) {
    if (!balloon_ || !text_) return;
    balloon_->setVisible(true);
    text_->setString(text);
    text_->enableOutline(engine::Color4B(0, 0, 0, 255), 1);
    text_->setTextColor(engine::Color4B(colour, 255));
    // The pig's own action: the next changeAi cancels it and the balloon stays up.
    runAction(engine::Sequence::create(engine::DelayTime::create(kBalloonSeconds), engine::CallFunc::create([this] {
                                           if (balloon_) balloon_->setVisible(false);
                                       })));
}
