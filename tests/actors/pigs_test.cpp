// The pig: its look, the walk into its area, growth and ripening to the frame, feeding,
// moods and balloons, the bonus pigs, being eaten and being shipped.
#include <string>
#include <vector>

#include "Classes/Pigs/GameParts.h"
#include "Classes/Pigs/Pigs.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/actors/ActorFixture.h"

namespace actortest {
namespace {

bool isIdle(int ai) { return ai == kPigWander || ai == kPigRest || ai == kPigHop; }

engine::Label* balloonText(Pigs* pig) {
    return dynamic_cast<engine::Label*>(pig->getChildByName("balloon")->getChildByName("text"));
}

bool balloonShown(Pigs* pig) { return pig->getChildByName("balloon")->isVisible(); }

// A present enemy, for rules that only ask whether one is on the farm: not set up, so it
// does nothing.
Enemy* idleEnemyAt(GameManager* manager, const engine::Vec2& position) {
    Enemy* enemy = Enemy::create();
    enemy->setPosition(position);
    manager->addEnemyActor(enemy);
    return enemy;
}

class PigTest : public ActorTest {
protected:
    // Runs frames until the boost is over, the two pigs kept young so that neither ripens
    // and leaves before it ends; false when it does not end.
    bool boostEndsWithPigsYoung(Pigs* first, Pigs* second) {
        return framesUntil(
                       [&] {
                           first->setWeight(Pigs::kStartWeight);
                           second->setWeight(Pigs::kStartWeight);
                           return !manager()->isNowBoost();
                       },
                       kBoostFrames + 10) > 0;
    }
};

// ---------------------------------------------------------------------------------------------
// Look and entry
// ---------------------------------------------------------------------------------------------

TEST_F(PigTest, SettingBuildsPictureDashAndBalloon) {
    buildFarm();
    Pigs* pig = spawnPig(12);
    ASSERT_NE(pig, nullptr);

    EXPECT_EQ(pig->getBody()->getSpriteFrameName(), "pig_012_00.png");
    EXPECT_EQ(pig->getContentSize().width, kPigSize);
    EXPECT_FLOAT_EQ(pig->getScale(), 0.7f);
    EXPECT_EQ(pig->getOpacity(), 0);
    EXPECT_EQ(pig->getPosition(), kPigStart);
    EXPECT_EQ(pig->getWeight(), 3000);
    EXPECT_EQ(pig->getParent(), pigLayer);

    engine::Node* dash = pig->getChildByName("dash");
    ASSERT_NE(dash, nullptr);
    EXPECT_FALSE(dash->isVisible());
    EXPECT_EQ(dash->getPosition(), engine::Vec2(kPigSize * 0.5f, kPigSize));

    engine::Node* balloon = pig->getChildByName("balloon");
    ASSERT_NE(balloon, nullptr);
    EXPECT_FALSE(balloon->isVisible());
    EXPECT_EQ(balloon->getPosition(), engine::Vec2(kPigSize * 0.8f, kPigSize + kBalloonHeight * 0.5f));
    engine::Label* text = balloonText(pig);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "");
    EXPECT_EQ(text->getFontFile(), "res/fonts/keifont.ttf");
    EXPECT_EQ(text->getFontSize(), 22.0f);
    EXPECT_EQ(text->getPosition(), engine::Vec2(kBalloonWidth * 0.5f, kBalloonHeight * 0.5f));

    // The first frame sizes it by weight; balloon and dash keep their size on screen.
    frames(1);
    EXPECT_FLOAT_EQ(pig->getScale(), 0.6f);
    EXPECT_FLOAT_EQ(balloon->getScale() * pig->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(dash->getScale() * pig->getScale(), 1.0f);
    pig->setWeight(4000);
    frames(1);
    EXPECT_FLOAT_EQ(pig->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(balloon->getScale() * pig->getScale(), 1.0f);
    pig->setWeight(7000);
    frames(1);
    EXPECT_FLOAT_EQ(pig->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(balloon->getScale(), 1.0f);
}

// The pig writes its dash's visibility only when the boost starts or ends: it must still
// follow the boost both ways, for a pig made before the boost and for one made during it.
TEST_F(PigTest, DashShowsForTheWholeBoostAndOnlyThen) {
    buildFarm(kTutorialFinished, true);  // the manager's step ends the boost
    Pigs* before = spawnPig(0);
    frames(1);
    engine::Node* dash = before->getChildByName("dash");
    EXPECT_FALSE(dash->isVisible());
    manager()->shareBoost();
    frames(1);
    EXPECT_TRUE(dash->isVisible());
    Pigs* during = spawnPig(0);
    frames(1);
    EXPECT_TRUE(during->getChildByName("dash")->isVisible());
    ASSERT_TRUE(boostEndsWithPigsYoung(before, during));
    frames(1);
    EXPECT_FALSE(dash->isVisible());
    EXPECT_FALSE(during->getChildByName("dash")->isVisible());
}

// The pigs of a kind share their walking animations, one at each pace: a walk during a boost
// runs at the boost's pace for a pig made before the boost and for one made during it, and
// at the normal pace again once the boost is over.
TEST_F(PigTest, PigsOfAKindWalkAtTheBoostsPaceOnlyDuringIt) {
    buildFarm(kTutorialFinished, true);  // the manager's step ends the boost
    // Frames until a walking pig's second picture: a picture lasts 15 frames, 7 or 8 during
    // a boost. The pig walks a long way right and is stopped afterwards.
    auto framesToNextPicture = [this](Pigs* pig) {
        pig->walk(pig->getPosition() + engine::Vec2(200, 0), 20.0f);
        frames(1);  // the walk's first picture
        const std::string first = pig->getBody()->getSpriteFrameName();
        const int steps = framesUntil([&] { return pig->getBody()->getSpriteFrameName() != first; }, 40);
        pig->stopAllActions();
        pig->getBody()->stopAllActions();
        return steps;
    };
    Pigs* before = placePig(3, kAreaCentres[0]);
    frames(1);
    EXPECT_GT(framesToNextPicture(before), 12);

    manager()->shareBoost();
    frames(1);
    Pigs* during = placePig(3, kAreaCentres[1]);
    frames(1);
    EXPECT_LT(framesToNextPicture(before), 10);
    EXPECT_LT(framesToNextPicture(during), 10);

    ASSERT_TRUE(boostEndsWithPigsYoung(before, during));
    frames(1);
    EXPECT_GT(framesToNextPicture(before), 12);
    EXPECT_GT(framesToNextPicture(during), 12);
    // A pig made after the boost walks at the normal pace from the start.
    EXPECT_GT(framesToNextPicture(placePig(3, kAreaCentres[2])), 12);
}

// The looks are kept per farm: a farm built after the pictures changed (a reset builds a new
// one) walks its pigs on the new pictures, not on those an earlier farm looked up.
TEST_F(PigTest, ANewFarmLooksUpItsPigsPicturesAfresh) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    auto walkingPicture = [this](Pigs* pig) {
        pig->walk(pig->getPosition() + engine::Vec2(200, 0), 5.0f);  // facing right: frames 6 and 7
        frames(1);
        return pig->getBody()->getSpriteFrame();
    };
    buildFarm();
    EXPECT_EQ(walkingPicture(placePig(5, kAreaCentres[0])), cache->getSpriteFrameByName("pig_005_06.png"));

    engine::SpriteFrame* redrawn = engine::SpriteFrame::create("pig2.png", engine::Rect(0, 0, 64, 64));
    cache->addSpriteFrame(redrawn, "pig_005_06.png");
    buildFarm();
    EXPECT_EQ(walkingPicture(placePig(5, kAreaCentres[0])), redrawn);
}

TEST_F(PigTest, AreasGoRoundByPigsOnTheFarm) {
    buildFarm();
    std::vector<int> types;
    for (int i = 0; i < 8; ++i) types.push_back(spawnPig(0)->getType());
    EXPECT_EQ(types, (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 1}));
}

TEST_F(PigTest, SpawnedPigFadesInAnnouncesItsKindAndWalksIntoItsArea) {
    buildFarm();
    Pigs* pig = spawnPig(3);  // undiscovered
    ASSERT_NE(pig, nullptr);
    frames(30);
    EXPECT_GT(pig->getOpacity(), 0);
    EXPECT_LT(pig->getOpacity(), 255);
    EXPECT_EQ(pig->getMental(), 0);

    // After the one-second fade the pig says "New" and starts walking down into area 0.
    ASSERT_GT(framesUntil([&] { return pig->getOpacity() == 255; }, 40), 0);
    frames(1);
    EXPECT_EQ(pig->getAi(), kPigEnterArea);
    EXPECT_EQ(pig->getMental(), Pigs::kMentalNew);
    EXPECT_TRUE(balloonShown(pig));
    EXPECT_EQ(balloonText(pig)->getString(), "New");
    EXPECT_EQ(balloonText(pig)->getTextColor(), engine::Color4B(0, 0, 255, 255));
    EXPECT_EQ(balloonText(pig)->getOutlineSize(), 1);
    // Area 0 lies below and left of the pig house door.
    EXPECT_TRUE(pig->getDirection() == Pigs::kDown || pig->getDirection() == Pigs::kLeft) << pig->getDirection();
    EXPECT_TRUE(isIdle(pig->getNextAi()));

    // Six seconds of walking, no growth meanwhile; it grows from the frame it arrives.
    int walked = framesUntil([&] { return pig->getAi() != kPigEnterArea; }, 400);
    EXPECT_NEAR(walked, 360, 2);
    EXPECT_TRUE(isIdle(pig->getAi()));
    EXPECT_TRUE(areaRect(0).containsPoint(pig->getPosition()));
    EXPECT_EQ(pig->getWeight(), 3009);
}

TEST_F(PigTest, PigFromThePigHouseHopsInAtOnce) {
    buildFarm();
    Pigs* pig = spawnPig(0, true);
    ASSERT_NE(pig, nullptr);
    EXPECT_TRUE(pig->getTap());
    frames(2);
    EXPECT_EQ(pig->getOpacity(), 255);
    EXPECT_EQ(pig->getAi(), kPigEnterArea);
    // One second in the air, then it is in its area.
    int hopped = framesUntil([&] { return pig->getAi() != kPigEnterArea; }, 120);
    EXPECT_NEAR(hopped, 60, 2);
    EXPECT_TRUE(areaRect(0).containsPoint(pig->getPosition()));
}

TEST_F(PigTest, IdlePigsStayInsideTheirAreas) {
    buildFarm(1);  // tutorial: no growth, so nobody leaves for shipping
    std::vector<Pigs*> pigs;
    for (int i = 0; i < 6; ++i) pigs.push_back(spawnPig(0));
    frames(60 + 365);
    std::vector<int> seen(11, 0);
    for (int frame = 0; frame < 2400; ++frame) {
        frames(1);
        for (Pigs* pig : pigs) {
            ASSERT_TRUE(isIdle(pig->getAi())) << "pig of area " << pig->getType() << " state " << pig->getAi();
            ++seen[pig->getAi()];
            engine::Rect area = areaRect(pig->getType());
            engine::Vec2 p = pig->getPosition();
            // A hop lifts the pig by up to 30 above where it stands.
            ASSERT_GE(p.x, area.getMinX() - 0.01f);
            ASSERT_LE(p.x, area.getMaxX() + 0.01f);
            ASSERT_GE(p.y, area.getMinY() - 0.01f);
            ASSERT_LE(p.y, area.getMaxY() + 30.01f);
        }
    }
    // Every idle state comes up.
    EXPECT_GT(seen[kPigWander], 0);
    EXPECT_GT(seen[kPigRest], 0);
    EXPECT_GT(seen[kPigHop], 0);
}

TEST_F(PigTest, WithoutPastureAreasPigsRoamTheTapArea) {
    withAreas = false;
    buildFarm(1);
    Pigs* pig = spawnPig(0);
    ASSERT_GT(framesUntil([&] { return pig->getAi() != kPigEnterArea; }, 500), 0);
    const float halfX = (kTapWidth - kPigSize) / 2, halfY = (kTapHeight - kPigSize) / 2;
    const engine::Rect tap(kTapCentre.x - halfX, kTapCentre.y - halfY, 2 * halfX, 2 * halfY);
    EXPECT_TRUE(tap.containsPoint(pig->getPosition()));
    EXPECT_TRUE(logged("no node \"area00\""));
}

// ---------------------------------------------------------------------------------------------
// Growth, ripening and shipping
// ---------------------------------------------------------------------------------------------

struct GrowthCase {
    const char* name;
    bool boost;
    int growingFramesToFull;  // the frame on which weight first passes 5000
    int64_t fullWeight;       // the weight then
    int64_t ripenPerFrame;
    int framesToLeave;  // from that frame to the one it leaves for shipping
    int shipWalkFrames;
    int64_t payoutKind12;
};

class PigGrowthTest : public ActorTest, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(PigGrowthTest, UnfedPigGrowsRipensAndIsShipped) {
    const GrowthCase& c = GetParam();
    buildFarm();
    if (c.boost) manager()->shareBoost();
    Pigs* pig = placePig(12, kAreaCentres[0]);
    pig->startAi(kPigRest);

    frames(c.growingFramesToFull - 1);
    EXPECT_LT(pig->getWeight(), 5000);
    EXPECT_EQ(pig->getWeight(), 3000 + (c.growingFramesToFull - 1) * (c.boost ? 18 : 9));
    EXPECT_EQ(pig->getRipeness(), 0);
    frames(1);
    EXPECT_EQ(pig->getWeight(), c.fullWeight);
    EXPECT_EQ(pig->getRipeness(), c.ripenPerFrame);

    // Full grown: no more growth, ripening up to 80, then off to the pork house.
    frames(c.framesToLeave - 1);
    EXPECT_EQ(pig->getWeight(), c.fullWeight);
    EXPECT_GE(pig->getRipeness(), 80);
    EXPECT_LT(pig->getAi(), kPigGoToShip);
    frames(1);
    EXPECT_EQ(pig->getAi(), kPigGoToShip);
    EXPECT_EQ(pig->getNextAi(), kPigShipped);
    EXPECT_EQ(pig->getMental(), Pigs::kMentalHide);
    EXPECT_FALSE(balloonShown(pig));

    // The walk to the pork house door (half as long in a boost), then the payout.
    int walked = framesUntil([&] { return pig->getAi() == kPigShipped; }, 400);
    EXPECT_NEAR(walked, c.shipWalkFrames, 1);
    EXPECT_NEAR(pig->getPositionX(), kPorkHouseBefore.x, 0.01f);
    EXPECT_NEAR(pig->getPositionY(), kPorkHouseBefore.y, 0.01f);
    EXPECT_EQ(manager()->getStockCoin(), Coin(c.payoutKind12));
    EXPECT_EQ(manager()->getPigkind(), 12);
    engine::Node* coin = pigLayer->getChildByName("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_NEAR(coin->getPositionX(), kPorkHouseBefore.x, 0.01f);
    EXPECT_NEAR(coin->getPositionY(), kPorkHouseBefore.y + 40, 0.01f);
    EXPECT_FALSE(pig->getDie());

    // Faded out in 0.4 s: dead and off the farm; the coin rises 50 and goes in 0.5 s.
    EXPECT_NEAR(framesUntil([&] { return pig->getDie(); }, 60), 24, 1);
    EXPECT_EQ(pig->getParent(), nullptr);
    EXPECT_EQ(manager()->getPigsNum(), 1);  // until the manager's frame step removes it
    frames(8);
    EXPECT_EQ(pigLayer->getChildByName("coin"), nullptr);
    EXPECT_EQ(manager()->getStockCoin(), Coin(c.payoutKind12));
}

INSTANTIATE_TEST_SUITE_P(Boost, PigGrowthTest,
                         ::testing::Values(GrowthCase{"normal", false, 223, 5007, 1, 80, 210, 10014},
                                           GrowthCase{"boost", true, 112, 5016, 2, 40, 105, 10032}),
                         [](const ::testing::TestParamInfo<GrowthCase>& info) { return std::string(info.param.name); });

TEST_F(PigTest, PayoutIsWeightOver5000OfTheKindsWorthTruncated) {
    struct Row {
        int kind;
        int64_t weight;
        int64_t expected;
    };
    const Row rows[] = {
            {0, 5007, 1},
            {5, 5007, 50},
            {9, 5007, 1001},
            {12, 5007, 10014},
            {21, 5007, 10014000},
            {45, 5007, 5007000000000000},
            {0, 6600, 1},
            {2, 6600, 6},
            {3, 6600, 13},
            {12, 6600, 13200},
            {44, 6600, 1320000000000000},
            {12, 5000, 10000},
            {48, 6600, 0},
            {49, 5007, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Pigs::payout(row.kind, row.weight), Coin(row.expected))
                << "kind " << row.kind << " weight " << row.weight;
    // Weights far beyond int64 products still pay in full.
    EXPECT_EQ(Pigs::payout(47, 50000), Coin(5000000000000000000LL));
}

TEST_F(PigTest, TutorialPigGrowsOnlyByFeedingAndShipsAt6600) {
    buildFarm(0);
    for (int i = 0; i < 6; ++i) manager()->addSubTutorial();
    Pigs* pig = placePig(12, kAreaCentres[0]);
    pig->startAi(kPigRest);
    frames(600);
    EXPECT_EQ(pig->getWeight(), 3000);
    EXPECT_EQ(pig->getRipeness(), 0);

    pig->esaUpdate();
    EXPECT_EQ(pig->getWeight(), 4800);
    pig->esaUpdate();
    EXPECT_EQ(pig->getWeight(), 6600);
    frames(1);
    EXPECT_EQ(pig->getRipeness(), 80);
    EXPECT_LT(pig->getAi(), kPigGoToShip);
    frames(1);
    EXPECT_EQ(pig->getAi(), kPigGoToShip);

    ASSERT_GT(framesUntil([&] { return pig->getDie(); }, 400), 0);
    EXPECT_EQ(manager()->getStockCoin(), Coin(13200));
    // The tutorial hears about its first shipped pig.
    EXPECT_EQ(manager()->getSubTutorial(), 7);
}

TEST_F(PigTest, NoGrowthWhileAnEnemyIsHereButRipeningGoesOn) {
    buildFarm();
    Pigs* growing = placePig(0, kAreaCentres[0]);
    growing->startAi(kPigRest);
    Pigs* grown = placePig(0, kAreaCentres[1]);
    grown->setWeight(5000);
    grown->startAi(kPigRest);
    idleEnemyAt(manager(), kTapCentre);

    frames(50);
    EXPECT_EQ(growing->getWeight(), 3000);
    EXPECT_EQ(grown->getWeight(), 5000);
    EXPECT_EQ(grown->getRipeness(), 50);
}

// ---------------------------------------------------------------------------------------------
// Feeding
// ---------------------------------------------------------------------------------------------

struct FeedCase {
    const char* name;
    bool boost;
    int64_t portion;
    int64_t growth;
};

class PigFeedTest : public ActorTest, public ::testing::WithParamInterface<FeedCase> {};

TEST_P(PigFeedTest, PigRunsToTheFeedEatsAPortionAndMore) {
    const FeedCase& c = GetParam();
    buildFarm();
    if (c.boost) manager()->shareBoost();
    const engine::Vec2 start(320, 500);
    Pigs* pig = placePig(0, start);
    pig->setWeight(1000);  // far from full grown, so it grows on every frame here
    pig->startAi(kPigRest);
    manager()->touch = start + engine::Vec2(150, 0);

    pig->startAi(kPigGoToFeed);
    EXPECT_EQ(pig->getDirection(), Pigs::kRight);
    EXPECT_EQ(pig->getMental(), Pigs::kMentalToFeed);
    EXPECT_EQ(pig->getNextAi(), kPigEat);
    EXPECT_EQ(pig->getNextMental(), Pigs::kMentalEating);

    // 100 from the feed is close enough: it eats before its walk is over.
    int64_t before = pig->getWeight();
    int arrived = framesUntil(
            [&] {
                if (pig->getAi() == kPigEat) return true;
                before = pig->getWeight();
                return false;
            },
            120);
    ASSERT_GT(arrived, 0);
    EXPECT_LE(pig->getPosition().distance(manager()->touch), 100.0f);
    EXPECT_GT(pig->getPosition().distance(manager()->touch), 90.0f);
    EXPECT_EQ(pig->getWeight() - before, c.portion + c.growth);
    EXPECT_EQ(pig->getMental(), Pigs::kMentalEating);

    // A tap near an eating pig: one more portion.
    int64_t eating = pig->getWeight();
    pig->esaUpdate();
    EXPECT_EQ(pig->getWeight() - eating, c.portion);

    // Half a second of eating, then back to idling.
    int ate = framesUntil([&] { return pig->getAi() != kPigEat; }, 60);
    EXPECT_NEAR(ate, 30, 1);
    EXPECT_TRUE(isIdle(pig->getAi()));
}

INSTANTIATE_TEST_SUITE_P(Boost, PigFeedTest,
                         ::testing::Values(FeedCase{"normal", false, 1620, 9}, FeedCase{"boost", true, 3240, 18}),
                         [](const ::testing::TestParamInfo<FeedCase>& info) { return std::string(info.param.name); });

TEST_F(PigTest, FeedingPastFullGrownKeepsAddingWeight) {
    buildFarm();
    Pigs* pig = placePig(0, kAreaCentres[0]);
    pig->setWeight(4990);
    pig->esaUpdate();
    pig->esaUpdate();
    EXPECT_EQ(pig->getWeight(), 4990 + 2 * 1620);
}

// ---------------------------------------------------------------------------------------------
// Walking and jumping
// ---------------------------------------------------------------------------------------------

TEST_F(PigTest, WalkFacesItsTargetAndTheBoostDashTrailsBehind) {
    struct Row {
        engine::Vec2 offset;
        int direction;
        engine::Vec2 dash;
    };
    const Row rows[] = {
            {{100, 0}, Pigs::kRight, {0, 64}},   {{-100, 20}, Pigs::kLeft, {128, 64}}, {{10, 100}, Pigs::kUp, {64, 0}},
            {{0, -100}, Pigs::kDown, {64, 128}}, {{60, -60}, Pigs::kDown, {64, 128}},  // a tie faces up or down
    };
    buildFarm();
    manager()->shareBoost();
    const engine::Vec2 start(320, 500);
    for (const Row& row : rows) {
        Pigs* pig = placePig(0, start);
        pig->walk(start + row.offset, 1.0f);
        EXPECT_EQ(pig->getDirection(), row.direction) << row.offset.x << "," << row.offset.y;
        engine::Node* dash = pig->getChildByName("dash");
        EXPECT_TRUE(dash->isVisible());
        EXPECT_EQ(dash->getPosition(), row.dash) << row.offset.x << "," << row.offset.y;
        pig->stopAllActions();
    }
}

TEST_F(PigTest, DashShowsOnlyDuringABoost) {
    buildFarm();
    Pigs* pig = placePig(0, kAreaCentres[0]);
    pig->startAi(kPigWander);
    frames(2);
    EXPECT_FALSE(pig->getChildByName("dash")->isVisible());
    manager()->shareBoost();
    frames(1);
    EXPECT_TRUE(pig->getChildByName("dash")->isVisible());
}

TEST_F(PigTest, PausedPigStandsStillAndResumes) {
    buildFarm();
    Pigs* pig = placePig(0, kAreaCentres[0]);
    pig->startAi(kPigWander);
    frames(10);
    const engine::Vec2 at = pig->getPosition();
    const std::string frame = pig->getBody()->getSpriteFrameName();
    const int64_t weight = pig->getWeight();
    pig->pauseActor();
    frames(100);
    EXPECT_EQ(pig->getPosition(), at);
    EXPECT_EQ(pig->getBody()->getSpriteFrameName(), frame);
    EXPECT_EQ(pig->getWeight(), weight);
    pig->resumeActor();
    frames(5);
    EXPECT_NE(pig->getPosition(), at);
    EXPECT_EQ(pig->getWeight(), weight + 5 * 9);
}

// ---------------------------------------------------------------------------------------------
// Moods
// ---------------------------------------------------------------------------------------------

TEST_F(PigTest, EachMoodShowsItsBalloon) {
    struct Row {
        int mood;
        const char* text;  // null: nothing shown
        engine::Color3B colour;
    };
    const Row rows[] = {
            {1, "♥", {255, 0, 0}},    {2, ";_;", {0, 0, 255}}, {3, "怒", {255, 0, 0}},  {4, "zzz", {0, 0, 0}},
            {6, "^_-", {0, 255, 0}},  {7, "...", {0, 0, 0}},   {9, "New", {0, 0, 255}}, {10, "Boost", {166, 166, 166}},
            {11, "$", {255, 255, 0}}, {0, nullptr, {}},        {5, nullptr, {}},        {8, nullptr, {}},
    };
    buildFarm();
    for (const Row& row : rows) {
        Pigs* pig = placePig(0, kAreaCentres[0]);
        pig->setNextMental(row.mood);
        pig->changeMental();
        EXPECT_EQ(pig->getMental(), row.mood);
        EXPECT_EQ(balloonShown(pig), row.text != nullptr) << "mood " << row.mood;
        if (!row.text) continue;
        engine::Label* text = balloonText(pig);
        EXPECT_EQ(text->getString(), row.text);
        EXPECT_EQ(text->getTextColor(), engine::Color4B(row.colour, 255)) << "mood " << row.mood;
        EXPECT_EQ(text->getOutlineColor(), engine::Color4B(0, 0, 0, 255));
        EXPECT_EQ(text->getOutlineSize(), 1);
    }
    // Mood 12 hides a balloon that is up.
    Pigs* pig = placePig(0, kAreaCentres[0]);
    pig->ballon("♥", {255, 0, 0});
    pig->setNextMental(Pigs::kMentalHide);
    pig->changeMental();
    EXPECT_FALSE(balloonShown(pig));
}

TEST_F(PigTest, BalloonHidesAfterASecondUnlessTheNextStateCancelsIt) {
    buildFarm();
    Pigs* pig = placePig(0, kAreaCentres[0]);
    pig->ballon("♥", {255, 0, 0});
    frames(58);
    EXPECT_TRUE(balloonShown(pig));
    frames(4);
    EXPECT_FALSE(balloonShown(pig));

    // A new state within the second stops the hide; the "to the feed" mood shows nothing.
    pig->ballon("♥", {255, 0, 0});
    frames(30);
    manager()->touch = pig->getPosition() + engine::Vec2(1000, 0);
    pig->startAi(kPigGoToFeed);
    frames(40);
    EXPECT_TRUE(balloonShown(pig));
    EXPECT_EQ(balloonText(pig)->getString(), "♥");
}

TEST_F(PigTest, NextMoodFollowsTheComingState) {
    struct Row {
        int mood;
        int nextAi;
        int expected;
    };
    const Row rows[] = {
            {0, kPigGoToShip, Pigs::kMentalHide},
            {0, kPigShipped, Pigs::kMentalHide},
            {0, kPigEaten, 2},
            {0, kPigEat, Pigs::kMentalEating},
            {1, kPigEat, Pigs::kMentalEating},
            {10, kPigEaten, 10},
            {11, kPigGoToShip, 11},
            {10, kPigWander, 10},
    };
    buildFarm();
    for (const Row& row : rows) {
        Pigs* pig = placePig(0, kAreaCentres[0]);  // kind 0: discovered on the first frame step
        manager()->setPigHistory(0);
        pig->setNextMental(row.mood);
        pig->setNextAi(row.nextAi);
        pig->changeMental();
        EXPECT_EQ(pig->getNextMental(), row.expected) << "mood " << row.mood << " next state " << row.nextAi;
    }
}

TEST_F(PigTest, NewBalloonComesBackUntilTheKindIsDiscovered) {
    buildFarm();
    Pigs* pig = placePig(7, kAreaCentres[0]);
    pig->setNextMental(Pigs::kMentalNew);
    pig->setNextAi(kPigEat);  // would bring mood 5 otherwise
    pig->changeMental();
    EXPECT_EQ(pig->getNextMental(), Pigs::kMentalNew);
    pig->changeMental();
    EXPECT_EQ(pig->getMental(), Pigs::kMentalNew);
    EXPECT_EQ(pig->getNextMental(), Pigs::kMentalNew);

    manager()->setPigHistory(7);
    pig->changeMental();
    EXPECT_EQ(pig->getMental(), Pigs::kMentalNew);  // the one already pending
    EXPECT_EQ(pig->getNextMental(), Pigs::kMentalEating);
}

TEST_F(PigTest, PigsAreSleepierAtNight) {
    buildFarm();
    Pigs* pig = placePig(0, kAreaCentres[0]);
    auto draw = [&](std::vector<int>& counts) {
        counts.assign(13, 0);
        for (int i = 0; i < 200000; ++i) {
            pig->setMentalDefault();
            ++counts[pig->getNextMental()];
        }
    };
    std::vector<int> day, dark;
    draw(day);  // 10:00
    engine::Clock::advance(12 * 3600.0);
    ASSERT_TRUE(night());
    draw(dark);  // 22:00
    // "zzz" 0.1 % by day, 0.3 % at night; mostly no balloon at all.
    EXPECT_NEAR(day[4], 200, 60);
    EXPECT_NEAR(dark[4], 600, 100);
    EXPECT_NEAR(day[12] / 200000.0, 0.993, 0.002);
    EXPECT_NEAR(dark[12] / 200000.0, 0.991, 0.002);
    for (int mood : {0, 8, 9, 10, 11}) {
        EXPECT_EQ(day[mood], 0) << mood;
        EXPECT_EQ(dark[mood], 0) << mood;
    }
}

TEST_F(PigTest, AKnownKindFadesInWithoutAnnouncement) {
    buildFarm();
    manager()->setPigHistory(3);
    Pigs* pig = spawnPig(3);
    frames(62);
    EXPECT_NE(pig->getMental(), Pigs::kMentalNew);
}

// ---------------------------------------------------------------------------------------------
// The bonus pigs
// ---------------------------------------------------------------------------------------------

struct BonusCase {
    const char* name;
    int kind;
    int mood;
    const char* text;
    engine::Color3B colour;
};

class BonusPigTest : public ActorTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(BonusPigTest, AlwaysShowsItsBalloonAndVibratesTwiceAsItEnters) {
    const BonusCase& c = GetParam();
    buildFarm();
    Pigs* pig = spawnPig(c.kind);
    ASSERT_NE(pig, nullptr);

    // The first vibration as it starts into its area after the fade, the second 0.5 s later.
    EXPECT_NEAR(framesUntil([&] { return recorder->count("feedBack") > 0; }, 70), 60, 1);
    EXPECT_EQ(pig->getAi(), kPigEnterArea);
    EXPECT_EQ(pig->getMental(), c.mood);
    EXPECT_EQ(balloonText(pig)->getString(), c.text);
    EXPECT_EQ(balloonText(pig)->getTextColor(), engine::Color4B(c.colour, 255));
    EXPECT_NEAR(framesUntil([&] { return recorder->count("feedBack") > 1; }, 60), 30, 1);

    // Its whole life long, through every state up to shipping, the mood stays.
    int states = 0;
    int last = pig->getAi();
    while (!pig->getDie() && states < 1000) {
        frames(1);
        ++states;
        if (pig->getAi() != last) {
            last = pig->getAi();
            ASSERT_EQ(pig->getMental(), c.mood) << "state " << last;
            ASSERT_EQ(balloonText(pig)->getString(), c.text);
        }
    }
    EXPECT_TRUE(pig->getDie());
    EXPECT_EQ(recorder->count("feedBack"), 2u);
    // Worth nothing at the pork house.
    EXPECT_EQ(manager()->getStockCoin(), Coin(0));
}

INSTANTIATE_TEST_SUITE_P(
        Kinds, BonusPigTest,
        ::testing::Values(BonusCase{"silver", kSilverPig, Pigs::kMentalBoost, "Boost", {166, 166, 166}},
                          BonusCase{"golden", kGoldenPig, Pigs::kMentalCoin, "$", {255, 255, 0}}),
        [](const ::testing::TestParamInfo<BonusCase>& info) { return std::string(info.param.name); });

TEST_F(PigTest, NoVibrationWhenThePlayerTurnedItOff) {
    buildFarm();
    UserDefaultCache::getInstance()->setBoolForKey("vibe", false);
    spawnPig(kGoldenPig);
    frames(120);
    EXPECT_EQ(recorder->count("feedBack"), 0u);
}

// ---------------------------------------------------------------------------------------------
// Being eaten
// ---------------------------------------------------------------------------------------------

TEST_F(PigTest, EatenPigSlidesIntoTheEnemyAndVanishes) {
    buildFarm();
    Pigs* pig = placePig(5, kAreaCentres[2]);
    pig->startAi(kPigRest);
    const engine::Vec2 enemyAt(400, 420);
    idleEnemyAt(manager(), enemyAt);

    pig->startAi(kPigEaten);
    EXPECT_EQ(pig->getNextAi(), kPigShipped);
    const int64_t weight = pig->getWeight();
    int moved = framesUntil([&] { return pig->getPosition().distance(enemyAt) < 0.01f; }, 60);
    EXPECT_NEAR(moved, 30, 1);
    EXPECT_EQ(pig->getOpacity(), 255);
    int gone = framesUntil([&] { return pig->getDie(); }, 60);
    EXPECT_NEAR(gone, 30, 1);
    EXPECT_EQ(pig->getParent(), nullptr);
    EXPECT_EQ(pig->getWeight(), weight);
    EXPECT_EQ(manager()->getStockCoin(), Coin(0));
}

// ---------------------------------------------------------------------------------------------
// On the farm
// ---------------------------------------------------------------------------------------------

TEST_F(PigTest, FarmProductionSendsPigsThroughTheirWholeLife) {
    int made = 0;  // of kind 0, the only kind a fresh farm produces
    GameParts::get().pig = [&made](int kind, bool fromTap) -> FarmActor* {
        if (kind == 0) ++made;
        return Pigs::createOnFarm(kind, fromTap);
    };
    buildFarm(kTutorialFinished, true);
    // A fresh farm makes about one kind-0 pig a second; each needs 1 s to fade in, 6 s to
    // walk in, 223 + 80 frames to grow and ripen and 3.5 s to reach the pork house.
    frames(60 * 60);
    ASSERT_GT(made, 10);
    int onFarm = 0;
    for (FarmActor* actor : manager()->getPigs()) {
        auto* pig = dynamic_cast<Pigs*>(actor);
        ASSERT_NE(pig, nullptr);
        EXPECT_FALSE(pig->getDie());
        if (pig->getKind() != 0) continue;
        ++onFarm;
        EXPECT_LE(pig->getWeight(), 5007);
    }
    EXPECT_LT(onFarm, made);
    // Every shipped kind-0 pig weighed 5007 and paid 1.
    EXPECT_EQ(manager()->getStockCoin(), Coin(made - onFarm));
}

}  // namespace
}  // namespace actortest
