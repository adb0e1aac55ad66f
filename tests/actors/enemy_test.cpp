// The enemy: arrival, taps, the dog's strike, eating every pig, stealing from the stock up
// to five times, the stay time and the outcome written to the history.
#include <string>
#include <vector>

#include "Classes/Pigs/Enemy.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/actors/ActorFixture.h"

namespace actortest {
namespace {

// A pig stand-in that never leaves the farm: the enemy keeps seeing a pig.
class StayingPig : public FarmActor {
public:
    // Built on the plain FarmActor and not on Pigs, so it has none of the pig's own states that
    // would take it off the farm.
    static StayingPig* create(int kind) {
        auto* pig = new StayingPig();
        pig->init();
        pig->autorelease();
        pig->setKind(kind);
        return pig;
    }
};

using EnemyTest = ActorTest;

// The labels the steals left in the farm, oldest first.
std::vector<engine::Label*> stealLabels(engine::Node* farm) {
    std::vector<engine::Label*> labels;
    // Only direct children are looked at; the layout nodes fail the cast and drop out.
    for (engine::Node* child : farm->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child)) labels.push_back(label);
    return labels;
}

void expectAt(const engine::Vec2& actual, const engine::Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

// Reads 0 when nothing has been stored yet, the slot the first visit is written to.
int storedHistoryStart() { return UserDefaultCache::getInstance()->getIntegerForKey(gmkey::kEnemyHistoryStart, 0); }

// ---------------------------------------------------------------------------------------------
// Arrival
// ---------------------------------------------------------------------------------------------

TEST_F(EnemyTest, SettingBuildsTheEnemyAndOneDogOutsideTheFarm) {
    buildFarm();
    Enemy* enemy = spawnEnemy(2);
    ASSERT_NE(enemy, nullptr);
    // No frame has run since the spawn, so this is the state Setting leaves behind, before the
    // walk in has moved anything.
    EXPECT_EQ(enemy->getPosition(), kTapCentre);
    EXPECT_EQ(enemy->getParent(), pigLayer);
    EXPECT_EQ(enemy->getBody()->getSpriteFrameName(), "enemy02_00.png");
    EXPECT_EQ(enemy->getContentSize().width, kEnemySize);
    EXPECT_EQ(enemy->getHitPoints(), 8);
    EXPECT_EQ(enemy->getAi(), Enemy::kArrive);

    engine::Node* dog = pigLayer->getChildByName("dog");
    ASSERT_NE(dog, nullptr);
    EXPECT_FALSE(dog->isVisible());
    // 640 + 72 = 712: with its centre there, the dog's left side just touches the farm's right
    // edge.
    EXPECT_EQ(dog->getPositionX(), kFarmWidth + kDogWidth * 0.5f);

    // A second enemy brings its own dog; there is still one.
    spawnEnemy(0);
    int dogs = 0;
    // The comparison adds 1 for each child named dog and 0 for the others.
    for (engine::Node* child : pigLayer->getChildren()) dogs += child->getName() == "dog";
    EXPECT_EQ(dogs, 1);
}

TEST_F(EnemyTest, WithNoPigsAndNoCoinsItVisitsThePorkHouseAndLeavesEmptyHanded) {
    buildFarm();
    Enemy* enemy = spawnEnemy(0);

    // Five seconds to walk in; the stay does not count meanwhile.
    int arrived = framesUntil([&] { return enemy->getAi() != Enemy::kArrive; }, 400);
    // 5 s at 60 frames a second; the tolerance of one frame absorbs rounding in the summed frame
    // times.
    EXPECT_NEAR(arrived, 300, 1);
    // The frame that ends the arrival already counts towards the stay.
    EXPECT_EQ(enemy->getFramesPresent(), 1);
    EXPECT_EQ(enemy->getAi(), Enemy::kToPorkHouse);
    // The next state is fixed before the walk starts: with neither pigs nor coins there is nothing
    // to steal afterwards.
    EXPECT_EQ(enemy->getNextAi(), Enemy::kLeave);

    // A second to the pork house, nothing to take, gone.
    int walked = framesUntil([&] { return enemy->getAi() != Enemy::kToPorkHouse; }, 100);
    EXPECT_NEAR(walked, 60, 1);
    expectAt(enemy->getPosition(), kPorkHouse);
    EXPECT_EQ(enemy->getAi(), Enemy::kLeave);
    EXPECT_EQ(enemy->getSteals(), 0);
    EXPECT_EQ(manager()->getEnemyHistory(0), "被害なし");
    EXPECT_EQ(manager()->getEnemyHistoryKind(0), 0);
    // The visit went into slot 0, so the stored start has moved on to 1.
    EXPECT_EQ(storedHistoryStart(), 1);
    // Leaving takes half a second, and only then is the enemy marked dead and taken off its layer.
    EXPECT_NEAR(framesUntil([&] { return enemy->getDie(); }, 60), 30, 1);
    EXPECT_EQ(enemy->getParent(), nullptr);
}

TEST_F(EnemyTest, ArrivalEndsInsideTheTapArea) {
    buildFarm();
    // The pig keeps the pork house out of the choice that follows an arrival.
    placePig(0, kAreaCentres[0])->startAi(kPigRest);
    // The tap area shrunk by half an enemy on each side: (600 - 192) / 2 = 204 and (500 - 192) / 2
    // = 154. The centre may therefore lie between x 116 and 524 and between y 346 and 654, with
    // the whole enemy inside the area.
    const float halfX = (kTapWidth - kEnemySize) / 2, halfY = (kTapHeight - kEnemySize) / 2;
    const engine::Rect tap(kTapCentre.x - halfX, kTapCentre.y - halfY, 2 * halfX, 2 * halfY);
    // One arrival checks a single end point, so several are made, going through the kinds in turn.
    // Earlier enemies stay on the farm, and each round watches only its own.
    for (int i = 0; i < 5; ++i) {
        Enemy* enemy = spawnEnemy(i % kEnemyKindCount);
        ASSERT_GT(framesUntil([&] { return enemy->getAi() != Enemy::kArrive; }, 400), 0);
        EXPECT_TRUE(tap.containsPoint(enemy->getPosition()));
        // With a pig on the farm: wander or attack, never the pork house.
        EXPECT_TRUE(enemy->getAi() == Enemy::kWander || enemy->getAi() == Enemy::kAttack) << enemy->getAi();
    }
}

// ---------------------------------------------------------------------------------------------
// Taps
// ---------------------------------------------------------------------------------------------

class EnemyTapTest : public ActorTest, public ::testing::WithParamInterface<int> {};

TEST_P(EnemyTapTest, EveryTapCostsAHitPointUntilItIsDrivenOff) {
    const int kind = GetParam();
    buildFarm();
    Enemy* enemy = spawnEnemy(kind);
    // Read from the table and not written out, so the loop below follows the kind's own strength.
    const int hitPoints = static_cast<int>(enemyTable[kind].hitPoints);
    ASSERT_EQ(enemy->getHitPoints(), hitPoints);
    // Well short of the 300 frames of the walk in, so the first tap lands during the arrival.
    frames(100);  // on its way in

    // Stops one tap short of the last hit point; the tap after the loop is the one that drives the
    // enemy off.
    for (int tap = 1; tap < hitPoints; ++tap) {
        tapEnemies();
        EXPECT_EQ(enemy->getAi(), Enemy::kHit);
        EXPECT_EQ(enemy->getHitPoints(), hitPoints - tap);
        // The hit animation's quarter second, then it wanders on.
        EXPECT_NEAR(framesUntil([&] { return enemy->getAi() != Enemy::kHit; }, 30), 15, 1);
        // This holds for the first tap too: a hit ends the arrival, and the enemy does not go back
        // to walking in.
        EXPECT_EQ(enemy->getAi(), Enemy::kWander);
    }
    EXPECT_FALSE(enemy->isDefeated());
    tapEnemies();
    EXPECT_EQ(enemy->getHitPoints(), 0);
    EXPECT_TRUE(enemy->isDefeated());
    EXPECT_EQ(enemy->getAi(), Enemy::kLeave);
    EXPECT_EQ(manager()->getEnemyHistory(0), "撃退");
    EXPECT_EQ(manager()->getEnemyHistoryKind(0), kind);
    // The count rises when a visit's outcome is written, not when the enemy has left the farm.
    EXPECT_EQ(manager()->getEnemyCount(), 1);

    // Taps on a leaving enemy do nothing.
    tapEnemies();
    EXPECT_EQ(enemy->getAi(), Enemy::kLeave);
    EXPECT_EQ(manager()->getEnemyCount(), 1);
    EXPECT_NEAR(framesUntil([&] { return enemy->getDie(); }, 60), 30, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyTapTest, ::testing::Values(0, 1, 2, 3));

// ---------------------------------------------------------------------------------------------
// Attacks
// ---------------------------------------------------------------------------------------------

TEST_F(EnemyTest, OneDogStopsTheFirstAttack) {
    buildFarm();
    manager()->addDogCount();
    // Set beforehand so that the check after the strike can see it being cleared.
    UserDefaultCache::getInstance()->setBoolForKey(gmkey::kMovieBone, true);
    Pigs* first = placePig(12, kAreaCentres[0]);
    Pigs* second = placePig(3, kAreaCentres[1]);
    first->startAi(kPigRest);
    second->startAi(kPigRest);
    Enemy* enemy = spawnEnemy(1);

    // How long the enemy wanders before it attacks varies, hence the wide limit of 4000 frames,
    // over a minute of game time.
    ASSERT_GT(framesUntil([&] { return enemy->getAi() == Enemy::kAttack; }, 4000), 0);
    engine::Node* dog = pigLayer->getChildByName("dog");
    ASSERT_NE(dog, nullptr);
    EXPECT_TRUE(dog->isVisible());
    EXPECT_EQ(dog->getPositionY(), enemy->getPositionY());
    // Starting the attack only sends the dog in; it is used up at the strike.
    EXPECT_EQ(manager()->getDogCount(), 1);
    // Remembered now because the enemy may move once it is struck, while the dog is expected where
    // the attack began.
    const engine::Vec2 where = enemy->getPosition();

    // In 0.4 s, a pause of 0.1 s, the strike: the raid is over.
    int struck = framesUntil([&] { return manager()->getDogCount() == 0; }, 60);
    // 0.4 s + 0.1 s = 0.5 s, or 30 frames.
    EXPECT_NEAR(struck, 30, 1);
    expectAt(dog->getPosition(), where);
    EXPECT_EQ(enemy->getHitPoints(), 0);
    EXPECT_TRUE(enemy->isDefeated());
    EXPECT_EQ(enemy->getAi(), Enemy::kLeave);
    // The dog came first: the attack state was entered, yet no pig was eaten.
    EXPECT_EQ(enemy->getValueEaten(), 0);
    EXPECT_NE(first->getAi(), kPigEaten);
    EXPECT_NE(second->getAi(), kPigEaten);
    EXPECT_EQ(manager()->getEnemyHistory(0), "撃退");
    // The default is the opposite of the expected value, so a key that was never written fails the
    // check; the dog count below uses -1 for the same purpose.
    EXPECT_FALSE(UserDefaultCache::getInstance()->getBoolForKey(gmkey::kMovieBone, true));
    EXPECT_EQ(UserDefaultCache::getInstance()->getIntegerForKey(gmkey::kDogCount, -1), 0);

    // The dog runs off to the left edge.
    ASSERT_GT(framesUntil([&] { return dog->getNumberOfRunningActions() == 1; }, 60), 0);
    // x = -72 puts the dog just past the left edge, at the height where it struck.
    expectAt(dog->getPosition(), engine::Vec2(-kDogWidth * 0.5f, where.y));
    // Together with the dog's run, these frames cover the half second the enemy needs to leave.
    frames(10);
    EXPECT_TRUE(enemy->getDie());
}

TEST_F(EnemyTest, TheDogStillStrikesWhenTheEnemyIsGoneMeanwhile) {
    buildFarm();
    manager()->addDogCount();
    placePig(0, kAreaCentres[0])->startAi(kPigRest);
    Enemy* enemy = spawnEnemy(0);
    ASSERT_GT(framesUntil([&] { return enemy->getAi() == Enemy::kAttack; }, 4000), 0);
    // Driven off by taps while the dog runs in, and off the farm before the dog arrives.
    for (int tap = 0; tap < 4; ++tap) tapEnemies();
    EXPECT_EQ(enemy->getAi(), Enemy::kLeave);
    // Leaving would take about as long as the dog's run in, so the enemy is marked dead and
    // removed by hand to be gone before the strike. The pointer is not used after this.
    enemy->setDie(true);
    manager()->dieEnemy();
    EXPECT_FALSE(manager()->isEnemy());
    // The strike falls 30 frames after the attack began, so 40 frames include it.
    frames(40);
    // The dog fought: it is used up, and the visit is written once.
    EXPECT_EQ(manager()->getDogCount(), 0);
    // Both the taps and the dog could end this visit; a count of 1 shows that only the first of
    // them was recorded.
    EXPECT_EQ(manager()->getEnemyCount(), 1);
    EXPECT_EQ(manager()->getEnemyHistory(0), "撃退");
    // Lets the dog run off with no enemy left on the farm; nothing further is compared.
    frames(30);
}

struct RaidCase {
    const char* name;
    // One pig is placed per kind, each in its own area, so there can be at most six.
    std::vector<int> kinds;
    // The summed value of the pigs, which can be 0 although pigs were eaten.
    int64_t eaten;
    const char* outcome;
};

class EnemyRaidTest : public ActorTest, public ::testing::WithParamInterface<RaidCase> {};

// No dog is added, so the attack goes through. The pigs are all eaten in the frame in which the
// attack starts, which is why their states and the total are checked without another step.
TEST_P(EnemyRaidTest, AnAttackEatsEveryPigAtOnce) {
    const RaidCase& c = GetParam();
    buildFarm();
    std::vector<Pigs*> pigs;
    for (size_t i = 0; i < c.kinds.size(); ++i) {
        pigs.push_back(placePig(c.kinds[i], kAreaCentres[i]));
        pigs.back()->startAi(kPigRest);
    }
    Enemy* enemy = spawnEnemy(3);
    ASSERT_GT(framesUntil([&] { return enemy->getAi() == Enemy::kAttack; }, 4000), 0);
    for (Pigs* pig : pigs) EXPECT_EQ(pig->getAi(), kPigEaten);
    EXPECT_EQ(enemy->getValueEaten(), c.eaten);

    // The eaten pigs leave the farm; the enemy finds no more and goes to the pork house.
    ASSERT_GT(framesUntil(
                      [&] {
                          // The manager's own frame step is off in this test, so the condition
                          // itself clears the dead pigs after each frame.
                          manager()->diePigs();
                          return manager()->getPigsNum() == 0;
                      },
                      120),
              0);
    ASSERT_GT(framesUntil([&] { return enemy->getAi() == Enemy::kToPorkHouse; }, 2000), 0);
    ASSERT_GT(framesUntil([&] { return enemy->getAi() == Enemy::kLeave; }, 100), 0);
    // With no coins and no stock the pork house yields nothing, so the outcome depends on the
    // eaten pigs alone.
    EXPECT_EQ(manager()->getEnemyHistory(0), c.outcome);
    EXPECT_EQ(manager()->getEnemyHistoryKind(0), 3);
}

// The outcome follows the value eaten and not the number of pigs. Kinds 12, 5 and 0 are worth
// 10051 together and count as a raid, while a silver and a golden pig add 0 and leave the visit
// recorded as one without damage.
INSTANTIATE_TEST_SUITE_P(Outcomes, EnemyRaidTest,
                         ::testing::Values(RaidCase{"raided", {12, 5, 0}, 10051, "襲撃"},
                                           RaidCase{"bonusPigsOnly", {kSilverPig, kGoldenPig}, 0, "被害なし"}),
                         [](const ::testing::TestParamInfo<RaidCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Steals
// ---------------------------------------------------------------------------------------------

struct StealCase {
    const char* name;
    int kind;
    // The stock before the first steal.
    int64_t stock;
    std::vector<int64_t> stockAfter;  // after each of the five steals
    std::vector<std::string> texts;
};

class EnemyStealTest : public ActorTest, public ::testing::WithParamInterface<StealCase> {};

TEST_P(EnemyStealTest, StealsAShareOfTheStockUpToFiveTimes) {
    const StealCase& c = GetParam();
    buildFarm();
    // The emptyStock case depends on these coins: with neither coins nor stock an enemy leaves
    // without a single steal, as an earlier test shows, while here it makes all five attempts and
    // finds nothing.
    manager()->addCoin(100);
    manager()->addStockCoin(c.stock);
    Enemy* enemy = spawnEnemy(c.kind);
    ASSERT_GT(framesUntil([&] { return enemy->getAi() == Enemy::kSteal; }, 500), 0);

    std::vector<int64_t> stockAfter;
    std::vector<std::string> texts;
    // The first steal happens on entering the state, so its result is read before another frame
    // runs and the loop starts at the second.
    stockAfter.push_back(static_cast<int64_t>(manager()->getStockCoin()));
    texts.push_back(stealLabels(farm).back()->getString());
    engine::Label* first = stealLabels(farm).back();
    EXPECT_EQ(first->getLocalZOrder(), 2);
    // 50 above the pork house, at (60, 1100); checked before the text starts to rise.
    expectAt(first->getPosition(), kPorkHouse + engine::Vec2(0, 50));
    EXPECT_EQ(first->getTextColor(), engine::Color4B(255, 0, 0, 255));
    EXPECT_EQ(first->getOutlineSize(), 4);
    EXPECT_EQ(first->getFontSize(), 23.0f);
    for (int64_t steal = 2; steal <= 5; ++steal) {
        // Half a second per steal.
        EXPECT_NEAR(framesUntil([&] { return enemy->getSteals() == steal; }, 60), 30, 1);
        stockAfter.push_back(static_cast<int64_t>(manager()->getStockCoin()));
        // A text lives for a second and steals come every half second, so older labels may still
        // be there; the last one belongs to this steal.
        texts.push_back(stealLabels(farm).back()->getString());
    }
    EXPECT_EQ(stockAfter, c.stockAfter);
    EXPECT_EQ(texts, c.texts);

    // The fifth was the last.
    ASSERT_GT(framesUntil([&] { return enemy->getAi() != Enemy::kSteal; }, 60), 0);
    EXPECT_EQ(enemy->getAi(), Enemy::kLeave);
    EXPECT_EQ(enemy->getSteals(), 5);
    // Stolen stock does not count as damage in the history; only eaten pigs do.
    EXPECT_EQ(manager()->getEnemyHistory(0), "被害なし");
    // Each text rises and fades in a second.
    frames(60);
    EXPECT_TRUE(stealLabels(farm).empty());
}

// Each steal takes a fixed share of what is left, rounded down. At 12 percent, 10000 loses 1200,
// 8800 loses 1056, and 7744 loses 929 of 929.28, leaving 6815. The large stock shows how amounts
// are written in groups of ten thousand: 37037036 becomes 3703万7036円. An empty stock still gives
// five steals, each with the text for no meat.
INSTANTIATE_TEST_SUITE_P(
        Shares, EnemyStealTest,
        ::testing::Values(
                StealCase{"wolf12percent",
                          0,
                          10000,
                          {8800, 7744, 6815, 5998, 5279},
                          {"-1200円", "-1056円", "-929円", "-817円", "-719円"}},
                StealCase{"ufo30percent",
                          3,
                          123456789,
                          {86419753, 60493828, 42345680, 29641976, 20749384},
                          {"-3703万7036円", "-2592万5925円", "-1814万8148円", "-1270万3704円", "-889万2592円"}},
                StealCase{"emptyStock", 1, 0, {0, 0, 0, 0, 0}, {"肉なし", "肉なし", "肉なし", "肉なし", "肉なし"}}),
        [](const ::testing::TestParamInfo<StealCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Stay time
// ---------------------------------------------------------------------------------------------

TEST_F(EnemyTest, StayTimeCountsFromArrivalAndEndsTheRaidAnywhere) {
    buildFarm();
    // A pig that stays keeps the enemy from moving on to the pork house, and a silver one adds no
    // value when eaten, so the visit still ends as one without damage.
    manager()->addPigActor(StayingPig::create(kSilverPig));
    Enemy* enemy = spawnEnemy(0);
    const int64_t stay = enemyTable[0].stayTime;
    // Still within the 300 frames of the walk in, hence a count of 0.
    frames(200);
    EXPECT_EQ(enemy->getFramesPresent(), 0);
    ASSERT_GT(framesUntil([&] { return enemy->getAi() != Enemy::kArrive; }, 200), 0);
    EXPECT_EQ(enemy->getFramesPresent(), 1);

    // The arrival frame was counted as 1, so stay - 1 more frames reach the limit exactly. With a
    // stay of 600 that would be 1 + 599 = 600.
    frames(static_cast<int>(stay) - 1);
    EXPECT_EQ(enemy->getFramesPresent(), stay);
    EXPECT_NE(enemy->getAi(), Enemy::kLeave);
    frames(1);
    EXPECT_EQ(enemy->getAi(), Enemy::kLeave);
    // The frame that turns the enemy away is not counted, so the count ends at the limit and not
    // one above it.
    EXPECT_EQ(enemy->getFramesPresent(), stay);
    EXPECT_EQ(manager()->getEnemyHistory(0), "被害なし");
    EXPECT_EQ(manager()->getEnemyCount(), 1);
}

TEST_F(EnemyTest, HistorySlotsFollowTheStoredStart) {
    buildFarm();
    // Starts at the last slot so that the second visit has to wrap around.
    UserDefaultCache::getInstance()->setIntegerForKey(gmkey::kEnemyHistoryStart, 3);
    for (int visit = 0; visit < 2; ++visit) {
        Enemy* enemy = spawnEnemy(visit);
        // Hits are applied back to back without frames, so the hit animation is not waited for.
        // The count is read once, and the last hit turns the enemy away.
        for (int hp = enemy->getHitPoints(); hp > 0; --hp) enemy->startAi(Enemy::kHit);
        EXPECT_EQ(enemy->getAi(), Enemy::kLeave);
    }
    // The first visit, kind 0, goes to slot 3; the second, kind 1, wraps to slot 0, and the stored
    // start ends at 1.
    EXPECT_EQ(manager()->getEnemyHistoryKind(3), 0);
    EXPECT_EQ(manager()->getEnemyHistoryKind(0), 1);
    EXPECT_EQ(manager()->getEnemyHistory(3), "撃退");
    EXPECT_EQ(storedHistoryStart(), 1);
}

TEST_F(EnemyTest, PausedEnemyDoesNotAge) {
    buildFarm();
    Enemy* enemy = spawnEnemy(0);
    ASSERT_GT(framesUntil([&] { return enemy->getAi() != Enemy::kArrive; }, 400), 0);
    const int64_t present = enemy->getFramesPresent();
    const engine::Vec2 at = enemy->getPosition();
    // The clock still moves 2 s during the pause. Since the stay is counted in the enemy's own
    // updates, neither its age nor its position may change.
    enemy->pauseActor();
    frames(120);
    EXPECT_EQ(enemy->getFramesPresent(), present);
    EXPECT_EQ(enemy->getPosition(), at);
    enemy->resumeActor();
    frames(10);
    // Counting resumes where it stopped, with no catching up for the paused frames.
    EXPECT_EQ(enemy->getFramesPresent(), present + 10);
}

TEST_F(EnemyTest, TextsAndPatternsPassThroughTheLanguageTable) {
    // Patterns are looked up before their arguments are filled in, so a translation may rearrange
    // the text around them or lead to another sprite name. The table has to be in place before an
    // enemy is spawned.
    LocalizeManager::getInstance()->initMap({{"撃退", "Repelled"},
                                             {"-%s%s", "%s%s stolen"},
                                             {"円", " yen"},
                                             {"enemy%02d_%02d.png", "foe%02d_%02d.png"}});
    // The translated name for kind 1, frame 0 must exist in the frame cache before the enemy asks
    // for it.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create("foe.png", engine::Rect(0, 0, 100, 100)), "foe01_00.png");
    buildFarm();
    manager()->addCoin(1);
    manager()->addStockCoin(1000);
    Enemy* thief = spawnEnemy(1);
    EXPECT_EQ(thief->getBody()->getSpriteFrameName(), "foe01_00.png");
    ASSERT_GT(framesUntil([&] { return thief->getSteals() == 1; }, 500), 0);
    // Kind 1 takes 18 percent: 180 of 1000. The amount and the translated unit fill the two places
    // of the translated pattern.
    EXPECT_EQ(stealLabels(farm).back()->getString(), "180 yen stolen");

    Enemy* beaten = spawnEnemy(0);
    for (int hp = beaten->getHitPoints(); hp > 0; --hp) beaten->startAi(Enemy::kHit);
    // The thief is still on the farm and has written no outcome, so the beaten enemy takes slot 0.
    EXPECT_EQ(manager()->getEnemyHistory(0), "Repelled");
}

TEST_F(EnemyTest, AKindOutOfRangeBringsNoEnemy) {
    buildFarm();
    // The manager adds nothing to its list for this kind, which spawnEnemy reports as null.
    EXPECT_EQ(spawnEnemy(7), nullptr);
    EXPECT_TRUE(logged("no enemy kind 7"));
    EXPECT_FALSE(manager()->isEnemy());
}

}  // namespace
}  // namespace actortest
