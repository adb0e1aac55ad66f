// Enemies and dogs: when enemies come, the touch on an enemy, eating the pigs, the history
// ring, the dog counters and the dog house; and whole visits of the real enemy actor with a
// dog on guard and with a stock to steal from.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Pigs/Enemy.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/director/Director.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/rules/support/RulesFixture.h"
#include "tests/support/GameSound.h"
#include "tests/support/StandInFrames.h"

namespace {

using rulestest::RulesTest;
using rulestest::TestPig;

// Builds a farm, steps it frame by frame and checks the result in the actors, the stored values,
// the log and the sounds heard. Tests of the farm's own rules put TestEnemy on it, which records
// the states it is told to start; tests of whole visits put the real Enemy on it and step until
// the attack or the departure. The sound record fills as the game runs, so a test empties it with
// takeHeard before the step it checks. Tests that build one farm per case reset the director and
// the manager in between, while stored values and fixture fields carry over and are cleared by
// hand where they matter.
UserDefaultCache* store() { return UserDefaultCache::getInstance(); }

// An enemy stand-in that remembers the states it was told to start.
class TestEnemy : public FarmActor {
public:
    // Size and centred anchor fix the tap box at 50 units to each side of the position: an enemy
    // at (200, 500) spans x from 150 to 250. The touch test picks its points from this, so a new
    // size here moves its hits and misses.
    static TestEnemy* create(int kind) {
        auto* enemy = new TestEnemy();
        enemy->init();
        enemy->autorelease();
        enemy->setKind(kind);
        enemy->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        enemy->setContentSize(engine::Size(100, 100));
        return enemy;
    }
    // Records the state and then runs the base method, so the actor really changes state as well
    // as leaving a trace in `started`.
    void startAi(int state) override {
        started.push_back(state);
        FarmActor::startAi(state);
    }
    // Changes the state past the override, so preparing a case leaves no entry in `started`; only
    // what the farm itself starts is recorded.
    void putInState(int state) { FarmActor::startAi(state); }

    std::vector<int> started;
};

// One sound effect or music start heard by the sound runtime.
struct Heard {
    std::string event;
    float volume;
    // Exact comparison of the floats works because the expected volumes, 0.5 and 1.0, have exact
    // binary forms. A volume such as 0.3 would match only if both sides were rounded alike.
    bool operator==(const Heard& other) const { return event == other.event && volume == other.volume; }
};

std::ostream& operator<<(std::ostream& out, const Heard& heard) { return out << heard.event << "@" << heard.volume; }

class EnemyTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        startSound();
        addFrames();
    }

    void TearDown() override {
        // Pays back the one retain that realEnemy took for each entry, before the base fixture
        // takes its own parts down.
        for (Enemy* enemy : kept) enemy->release();
        kept.clear();
        RulesTest::TearDown();
        sound.stop();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }

    // Every effect and music of the game on the null device, whose starts the test reads back.
    void startSound() { sound.start(dataDir + "/content", true); }

    // Frames for the enemy's and the dog house's pictures, so enemies have a size to tap.
    static void addFrames() {
        std::vector<std::string> enemies, dogs, houses;
        // The names must match the game's own pattern of two-digit kind and picture number, as in
        // enemy03_04.png, for an enemy to find its frame and take its size from it.
        for (int kind = 0; kind < kEnemyKindCount; ++kind)
            for (int i = 0; i < 5; ++i) enemies.push_back(sret("enemy%02d_%02d.png", kind, i));
        for (int i = 0; i < 2; ++i) dogs.push_back(sret("dogatk%02d.png", i));
        for (int look = 0; look < 2; ++look)
            for (int i = 0; i < 3; ++i) houses.push_back(sret("bg_dog%02d_%02d.png", look, i));
        testsupport::addStandInFrames(enemies, 120, 100);
        testsupport::addStandInFrames(dogs, 60, 40);
        testsupport::addStandInFrames(houses, 90, 90);
    }

    // Effects and music heard since the last call.
    std::vector<Heard> takeHeard() {
        // Keeps only the event and the volume of each start, so tests can compare whole lists in
        // order. Reading empties the record, which is why tests also call this just to throw
        // earlier sounds away.
        std::vector<Heard> out;
        for (const testsupport::HeardSound& heard : sound.take()) out.push_back({heard.event, heard.volume});
        return out;
    }
    static bool contains(const std::vector<Heard>& list, const std::string& event) {
        return std::any_of(list.begin(), list.end(), [&](const Heard& h) { return h.event == event; });
    }

    // The real enemy actor; the test keeps each one alive until its end.
    Enemy* realEnemy(GameManager* gm, int kind) {
        Enemy::registerFactory();
        // The size is compared so that a createEnemy that adds nothing gives null here, rather
        // than handing back an older enemy from the end of the list.
        const size_t before = gm->getEnemies().size();
        gm->createEnemy(kind);
        if (gm->getEnemies().size() != before + 1) return nullptr;
        auto* enemy = dynamic_cast<Enemy*>(gm->getEnemies().back());
        if (enemy) {
            // Tests read the enemy after it has left the farm, for example isDefeated, getSteals
            // or its null parent. Without this reference the pointer could dangle by then.
            enemy->retain();
            kept.push_back(enemy);
        }
        return enemy;
    }

    // Fake enemies through the factory, each at `position` once made.
    void useTestEnemies() {
        // Each call of the factory adds one entry, so the length of madeEnemyKinds counts the
        // arrivals and its values show the kinds drawn.
        GameParts::get().enemy = [this](int kind) -> FarmActor* {
            madeEnemyKinds.push_back(kind);
            return TestEnemy::create(kind);
        };
    }
    TestEnemy* testEnemy(GameManager* gm, int kind, const engine::Vec2& position) {
        gm->createEnemy(kind);
        auto* enemy = dynamic_cast<TestEnemy*>(gm->getEnemies().back());
        // The position is set after createEnemy, because that call places the actor itself.
        // useTestEnemies must have run before, or the cast gives null and the test's assertion on
        // the pointer fails.
        if (enemy) enemy->setPosition(position);
        return enemy;
    }

    TestPig* addPig(GameManager* gm, int kind) {
        TestPig* pig = TestPig::create(kind, false);
        pig->setPosition(300, 500);
        gm->addPigActor(pig);
        return pig;
    }

    // Frames until the enemy has left the farm (at most `limit`).
    int runUntilGone(GameManager* gm, int limit) {
        // Returns the frames stepped. A result equal to `limit` does not tell whether the enemy
        // left on the last frame or is still there, so callers also check isEnemy or ask for a
        // smaller number.
        int n = 0;
        while (gm->isEnemy() && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }

    int clashLogsWith(const std::string& part) const {
        // The message is the second argument of each recorded call. The count runs over the whole
        // recording, so a test that wants the lines of one step takes the difference of two
        // counts.
        int count = 0;
        for (const auto& call : recorder->callsTo("clash_log"))
            if (std::get<std::string>(call.args.at(1)).find(part) != std::string::npos) ++count;
        return count;
    }

    testsupport::GameSound sound;
    std::vector<int> madeEnemyKinds;
    // Each entry holds one reference still to be released; whoever releases early must also clear
    // the list, or TearDown releases the enemy twice.
    std::vector<Enemy*> kept;
};

// ---------------------------------------------------------------------------------------------
// Arrivals
// ---------------------------------------------------------------------------------------------

TEST_F(EnemyTest, AnEnemyComesEvery7200FramesWhenNoneIsOnTheFarm) {
    GameManager* gm = farm();
    useTestEnemies();
    useTestPigs();

    frames(7200);  // the steps see the clock at 0 .. 7199
    EXPECT_FALSE(gm->isEnemy());
    EXPECT_EQ(gm->getFrameAllCounter(), 7200);
    // Shows that the queue holds something before the arrival; otherwise the empty queue checked
    // one step later would prove nothing.
    ASSERT_FALSE(gm->getSpawnQueue().empty());  // this second's pigs
    EXPECT_FALSE(takeMadeKinds().empty());      // the farm has been producing

    frames(1);  // the step at 7200
    ASSERT_EQ(madeEnemyKinds.size(), 1u);
    EXPECT_GE(madeEnemyKinds[0], 0);
    EXPECT_LE(madeEnemyKinds[0], 3);
    EXPECT_TRUE(gm->isEnemy());
    EXPECT_TRUE(gm->getSpawnQueue().empty());  // no pig of this second comes out
    EXPECT_EQ(AudioManager::getInstance()->getCurrentMusic(), "enemy");

    // While it is there no second one comes, and production stands still.
    frames(7200);
    // The clock now stands at 14401, so the step at 14400, itself a multiple of 7200, has passed
    // without a second arrival because the first enemy was still there.
    EXPECT_EQ(madeEnemyKinds.size(), 1u);
    EXPECT_TRUE(gm->getSpawnQueue().empty());
    EXPECT_TRUE(takeMadeKinds().empty());
    GameParts::get().pig = nullptr;  // more pigs would only slow the long run below

    // Once it has gone the next comes at the next multiple of 7200.
    gm->getEnemies().front()->setDie(true);
    frames(1);
    EXPECT_FALSE(gm->isEnemy());
    EXPECT_EQ(AudioManager::getInstance()->getCurrentMusic(), "daytime");
    // The clock stands at 14402 here, so 7198 frames bring it to 21600 with the step at 21600
    // still to run; the single frame after that makes the arrival.
    frames(7200 * 3 - gm->getFrameAllCounter());
    EXPECT_EQ(madeEnemyKinds.size(), 1u);
    frames(1);
    EXPECT_EQ(madeEnemyKinds.size(), 2u);

    // Every kind comes, each drawn from 0 to 3.
    for (int visit = 0; visit < 10; ++visit) {
        gm->getEnemies().front()->setDie(true);
        // Each round starts one frame after an arrival. Its first step removes the dying enemy,
        // and its last is the step at the next multiple of 7200, so a round brings exactly one new
        // enemy: 2 before the loop and 10 in it make 12.
        frames(7200);
    }
    std::vector<int> kinds = madeEnemyKinds;
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(madeEnemyKinds.size(), 12u);
}

TEST_F(EnemyTest, ABoostOrAPauseAtTheArrivalFrameKeepsTheEnemyAway) {
    struct Case {
        const char* name;
        bool boost;
        bool pause;
        int enemiesAt7200;  // enemies made after the step at 7200 (of the farm's clock)
    };
    const Case cases[] = {
            {"free farm", false, false, 1},
            {"boost running", true, false, 0},
            {"farm paused", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager* gm = farm();
        useTestEnemies();
        // The list belongs to the fixture and not to the farm, so the arrivals of the previous
        // case must be cleared.
        madeEnemyKinds.clear();
        frames(7000);
        if (c.boost) gm->shareBoost();  // runs 3600 frames, over the arrival
        if (c.pause) gm->stop();
        // Runs the steps at 7000 to 7200 when the clock is moving, so the arrival step is the last
        // one. On the paused farm the clock stays at 7000.
        frames(201);
        EXPECT_EQ(static_cast<int>(madeEnemyKinds.size()), c.enemiesAt7200);
        if (c.pause) {
            // The farm's clock stood still: nothing comes however long it stays paused.
            EXPECT_EQ(gm->getFrameAllCounter(), 7000);
            frames(8000);
            EXPECT_TRUE(madeEnemyKinds.empty());
            gm->restart();
            frames(200);
            EXPECT_TRUE(madeEnemyKinds.empty());
            frames(1);  // the step at 7200
            EXPECT_EQ(madeEnemyKinds.size(), 1u);
        }
        if (c.boost) {
            // A skipped arrival waits for the next multiple of 7200.
            frames(14400 - gm->getFrameAllCounter());
            EXPECT_TRUE(madeEnemyKinds.empty());
            frames(1);
            EXPECT_EQ(madeEnemyKinds.size(), 1u);
        }
        // The next case needs a farm whose clock starts at 0, so the scene and the manager are
        // both dropped; `gm` must not be used after this.
        engine::Director::reset();
        manager.reset();
    }
}

TEST_F(EnemyTest, NoEnemyDuringTheTutorial) {
    GameManager* gm = farm(0);
    useTestEnemies();
    // One frame more than 7200, so the step at 7200, which would bring an enemy after the
    // tutorial, is really run.
    frames(7201);
    EXPECT_FALSE(gm->isEnemy());
    EXPECT_TRUE(madeEnemyKinds.empty());
}

// ---------------------------------------------------------------------------------------------
// createEnemy and the touch on an enemy
// ---------------------------------------------------------------------------------------------

TEST_F(EnemyTest, CreateEnemyPutsTheActorOnTheTapAreaAndPlaysTheEnemyMusic) {
    GameManager* gm = farm();
    frames(1);
    takeHeard();
    Enemy* enemy = realEnemy(gm, 2);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->getParent(), gm->getPigLayer());
    EXPECT_EQ(enemy->getPosition(), farmNode("tap")->getPosition());
    EXPECT_EQ(enemy->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(enemy->getKind(), 2);
    EXPECT_EQ(enemy->getAi(), Enemy::kArrive);
    EXPECT_TRUE(gm->isEnemy());
    EXPECT_EQ(gm->getEnemyPos(), enemy->getPosition());
    EXPECT_EQ(takeHeard(), (std::vector<Heard>{{"enemy", 1.0f}}));

    // With no pig and no coin it walks in, looks at the pork house and leaves unharmed.
    const int took = runUntilGone(gm, 2000);
    EXPECT_LT(took, 2000);
    EXPECT_EQ(enemy->getParent(), nullptr);
    EXPECT_EQ(AudioManager::getInstance()->getCurrentMusic(), "daytime");
    EXPECT_EQ(gm->getEnemyHistory(0), localized("被害なし"));
    EXPECT_EQ(gm->getEnemyHistoryKind(0), 2);
    const int64_t left = gm->getEnemyHistoryTime(0);
    EXPECT_GE(left, static_cast<int64_t>(rulestest::kMorning));
    // The farm runs 60 frames a second, so a visit of 600 frames may end up to 11 seconds after
    // the start: 10 for the frames and 1 to allow for rounding to whole seconds.
    EXPECT_LE(left, static_cast<int64_t>(rulestest::kMorning) + took / 60 + 1);
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kEnemyHistoryStart, -1), 1);
    EXPECT_EQ(gm->getEnemyCount(), 1);
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kEnemyCount, -1), 1);
}

TEST_F(EnemyTest, TheDangerLookPulsesWhileAnEnemyIsOnTheFarm) {
    GameManager* gm = farm();
    engine::Node* overlay = farmNode("bg_alert");
    ASSERT_NE(overlay, nullptr);
    // Hidden by hand first, so that finding it visible later can only come from the arrival.
    overlay->setVisible(false);
    frames(1);
    EXPECT_FALSE(overlay->isVisible());
    Enemy* first = realEnemy(gm, 0);
    Enemy* second = realEnemy(gm, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    // Half a second later the overlay has dimmed: it pulses rather than standing still.
    frames(30);
    EXPECT_LT(overlay->getOpacity(), 200);
    // Two enemies have arrived, yet one action runs: the second arrival must not stack another
    // pulse on the first.
    EXPECT_EQ(overlay->getNumberOfRunningActions(), 1);
    // One enemy leaving keeps the look; the last one leaving ends it at full opacity.
    first->setDie(true);
    frames(1);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->getNumberOfRunningActions(), 1);
    second->setDie(true);
    frames(1);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(overlay->getOpacity(), 255);
    EXPECT_EQ(overlay->getNumberOfRunningActions(), 0);
}

TEST_F(EnemyTest, ATouchOnAnyEnemyHitsEveryEnemyThatIsNotLeaving) {
    GameManager* gm = farm();
    useTestEnemies();
    TestEnemy* a = testEnemy(gm, 0, {200, 500});
    TestEnemy* b = testEnemy(gm, 1, {450, 750});
    TestEnemy* leaving = testEnemy(gm, 2, {450, 500});
    ASSERT_TRUE(a && b && leaving);
    // State 6 counts as leaving. Set through putInState, it does not show up in the enemy's own
    // list.
    leaving->putInState(6);
    frames(1);
    takeHeard();

    struct Case {
        const char* name;
        engine::Vec2 at;
        bool hits;
    };
    // The boxes are 150 to 250 by 450 to 550 for a, 400 to 500 by 700 to 800 for b, and 400 to 500
    // by 450 to 550 for the leaving one. So (499, 799) is just inside b and (251, 500) is one unit
    // outside a. A touch on the leaving enemy still counts as a hit, but the blow falls on the
    // other two.
    const Case cases[] = {
            {"centre of a", {200, 500}, true},
            {"inside b, near its corner", {499, 799}, true},
            {"on the leaving enemy only", {450, 470}, true},
            {"between them", {320, 620}, false},
            {"just outside a", {251, 500}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a->started.clear();
        b->started.clear();
        leaving->started.clear();
        touchBegan(c.at);
        touchEnded(c.at);
        frames(1);
        // One entry per enemy: a touch that lies on a single box starts state 2 once on both a and
        // b, and the battle sound plays once for the touch rather than once per enemy.
        const std::vector<int> expected = c.hits ? std::vector<int>{2} : std::vector<int>{};
        EXPECT_EQ(a->started, expected);
        EXPECT_EQ(b->started, expected);
        EXPECT_TRUE(leaving->started.empty());
        const std::vector<Heard> sounds = takeHeard();
        const std::vector<Heard> battle = {{"battle", 1.0f}};
        EXPECT_EQ(sounds, c.hits ? battle : std::vector<Heard>());
        // Brings both back from the hit state, so the next case meets enemies that can be hit
        // again and not the leftovers of this one.
        a->putInState(1);
        b->putInState(1);
    }

    // A paused farm does not hear the touch.
    gm->stop();
    frames(1);
    a->started.clear();
    touchBegan({200, 500});
    touchEnded({200, 500});
    frames(1);
    EXPECT_TRUE(a->started.empty());
}

TEST_F(EnemyTest, ATapCostsEveryRealEnemyOneHitPoint) {
    GameManager* gm = farm();
    Enemy* wolf = realEnemy(gm, 0);
    Enemy* dragon = realEnemy(gm, 1);
    ASSERT_TRUE(wolf && dragon);
    // The dragon waits apart, so the touch lands on the wolf alone.
    dragon->stopAllActions();
    dragon->setPosition(500, 800);
    frames(1);
    ASSERT_GT(wolf->getContentSize().width, 0);
    const int wolfPoints = wolf->getHitPoints();
    const int dragonPoints = dragon->getHitPoints();
    EXPECT_EQ(wolfPoints, 4);
    EXPECT_EQ(dragonPoints, 6);

    const engine::Vec2 at = wolf->getPosition();
    touchBegan(at);
    touchEnded(at);
    frames(1);
    EXPECT_EQ(wolf->getHitPoints(), wolfPoints - 1);
    EXPECT_EQ(dragon->getHitPoints(), dragonPoints - 1);
    EXPECT_EQ(wolf->getAi(), Enemy::kHit);
    EXPECT_EQ(dragon->getAi(), Enemy::kHit);
    frames(30);  // the hit is over
    EXPECT_EQ(wolf->getAi(), Enemy::kWander);
}

// ---------------------------------------------------------------------------------------------
// Eating the pigs
// ---------------------------------------------------------------------------------------------

TEST_F(EnemyTest, EatEnemyPigEatsEveryPigNotAlreadyEatenAndSumsTheirWorth) {
    GameManager* gm = farm();
    frames(1);
    takeHeard();

    // No pig: nothing, not even the sound.
    EXPECT_EQ(gm->eatEnemyPig(1), 0);
    EXPECT_TRUE(takeHeard().empty());

    TestPig* p3 = addPig(gm, 3);       // worth 10
    TestPig* p5 = addPig(gm, 5);       // worth 50
    TestPig* eaten = addPig(gm, 17);   // worth 500000, already being eaten
    TestPig* silver = addPig(gm, 48);  // worth 0
    TestPig* p20 = addPig(gm, 20);     // worth 5000000
    eaten->putInState(kPigEaten);
    // The pig already being eaten is left out, so the sum is 5000060 and not 5500060. The silver
    // pig adds 0 but is still eaten.
    EXPECT_EQ(gm->eatEnemyPig(1), 10 + 50 + 0 + 5000000);
    for (TestPig* pig : {p3, p5, silver, p20}) EXPECT_EQ(pig->started, std::vector<int>{kPigEaten});
    EXPECT_TRUE(eaten->started.empty());
    // One sound for the whole meal, however many pigs; its number comes from the argument, so 1
    // gives eat01.
    EXPECT_EQ(takeHeard(), (std::vector<Heard>{{"eat01", 0.5f}}));

    // All eaten already: worth 0, the kind's sound still plays.
    EXPECT_EQ(gm->eatEnemyPig(3), 0);
    EXPECT_EQ(takeHeard(), (std::vector<Heard>{{"eat03", 0.5f}}));
    EXPECT_EQ(p3->started.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// The history ring
// ---------------------------------------------------------------------------------------------

TEST_F(EnemyTest, HistorySlotsWrapAfterFourVisits) {
    GameManager* gm = farm();
    // Nine visits, each written where the stored start says: 0 1 2 3 0 1 2 3 0.
    for (int visit = 0; visit < 9; ++visit) {
        // Takes the slot from the stored start, so the loop also checks that each addEnemyHistory
        // moves the start on to the next slot.
        const int slot = store()->getIntegerForKey(gmkey::kEnemyHistoryStart, 0);
        EXPECT_EQ(slot, visit % 4);
        gm->addEnemyHistory(sret("visit %d", visit), slot, visit % 4, 1700000000 + visit);
    }
    struct Slot {
        const char* text;
        int kind;
        int time;
    };
    // Slot 0 was written by visits 0, 4 and 8 and keeps the last; slots 1 to 3 were written twice
    // and keep visits 5, 6 and 7. The visit count is separate from the ring and reaches 9.
    const Slot expected[4] = {
            {"visit 8", 0, 1700000008},
            {"visit 5", 1, 1700000005},
            {"visit 6", 2, 1700000006},
            {"visit 7", 3, 1700000007},
    };
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(gm->getEnemyHistory(slot), expected[slot].text);
        EXPECT_EQ(gm->getEnemyHistoryKind(slot), expected[slot].kind);
        EXPECT_EQ(gm->getEnemyHistoryTime(slot), expected[slot].time);
        EXPECT_EQ(store()->getStringForKey(gmkey::storedKey(gmkey::kEnemyHistory, slot), ""), expected[slot].text);
    }
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kEnemyHistoryStart, -1), 1);
    EXPECT_EQ(gm->getEnemyCount(), 9);
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kEnemyCount, -1), 9);
    // Slots outside the ring have nothing.
    for (int slot : {-1, 4}) {
        EXPECT_EQ(gm->getEnemyHistory(slot), "");
        EXPECT_EQ(gm->getEnemyHistoryKind(slot), 0);
        EXPECT_EQ(gm->getEnemyHistoryTime(slot), 0);
    }
}

TEST_F(EnemyTest, HistoryTakesTheClockForTimeZeroAndSurvivesADamagedStart) {
    struct Case {
        const char* name;
        int slot;
        int64_t time;
        int writtenSlot;
        int64_t storedTime;  // 0: the clock's now
        int nextStart;
        bool logged;
    };
    // A slot outside 0 to 3 is not wrapped by remainder: 7 goes to slot 0, where 7 mod 4 would
    // give 3. The next start is then 1 and one line is logged.
    const Case cases[] = {
            {"time 0 is now", 2, 0, 2, 0, 3, false},
            {"last slot wraps", 3, 1234, 3, 1234, 0, false},
            {"stored start too large", 7, 1234, 0, 1234, 1, true},
            {"stored start negative", -2, 1234, 0, 1234, 1, true},
    };
    GameManager* gm = farm();
    // The half second shows that the stored time drops the fraction: time 0 becomes the morning
    // plus 42.
    engine::Clock::setFixed(rulestest::kMorning + 42.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int logsBefore = clashLogsWith("history slot");
        const int64_t visitsBefore = gm->getEnemyCount();
        gm->addEnemyHistory("襲撃", c.slot, 1, c.time);
        const int64_t want = c.storedTime ? c.storedTime : static_cast<int64_t>(rulestest::kMorning) + 42;
        EXPECT_EQ(gm->getEnemyHistoryTime(c.writtenSlot), want);
        EXPECT_EQ(gm->getEnemyHistory(c.writtenSlot), "襲撃");
        EXPECT_EQ(gm->getEnemyHistoryKind(c.writtenSlot), 1);
        EXPECT_EQ(store()->getIntegerForKey(gmkey::kEnemyHistoryStart, -1), c.nextStart);
        EXPECT_EQ(gm->getEnemyCount(), visitsBefore + 1);
        EXPECT_EQ(clashLogsWith("history slot") - logsBefore, c.logged ? 1 : 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Dogs
// ---------------------------------------------------------------------------------------------

TEST_F(EnemyTest, DogCountsAreStoredAndAFightClearsTheVideoBone) {
    struct Case {
        const char* name;
        int dogs;
        int64_t after;
        bool logged;
    };
    const Case cases[] = {
            {"two dogs, one fights", 2, 1, false},
            {"one dog fights", 1, 0, false},
            {"no dog on guard", 0, 0, true},
    };
    GameManager* gm = farm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (gm->getDogCount() > 0) gm->subDogCount();
        for (int i = 0; i < c.dogs; ++i) gm->addDogCount();
        EXPECT_EQ(gm->getDogCount(), c.dogs);
        EXPECT_EQ(store()->getIntegerForKey(gmkey::kDogCount, -1), c.dogs);
        store()->setBoolForKey(gmkey::kMovieBone, true);
        logs.clear();
        gm->subDogCount();
        EXPECT_EQ(gm->getDogCount(), c.after);
        EXPECT_EQ(store()->getIntegerForKey(gmkey::kDogCount, -1), c.after);
        // Reads with a default of true, so false can only be a stored value. The flag is cleared
        // even when there is no dog to take away; the count then stays at 0 instead of turning
        // negative.
        EXPECT_FALSE(store()->getBoolForKey(gmkey::kMovieBone, true));
        EXPECT_EQ(logged("subDogCount"), c.logged);
    }
}

TEST_F(EnemyTest, TheDogHouseShowsTheGuardOrTheFightOfTheTimeOfDay) {
    struct Case {
        const char* name;
        int hour;
        bool on;
        const char* frame;
    };
    const Case cases[] = {
            {"day, on guard", 10, true, "bg_dog00_00.png"},
            {"day, away", 10, false, "bg_dog00_02.png"},
            {"night, on guard", 22, true, "bg_dog01_00.png"},
            {"night, away", 22, false, "bg_dog01_02.png"},
    };
    GameManager* gm = farm();
    auto* dog = dynamic_cast<engine::Sprite*>(farmNode("bg_dog"));
    ASSERT_NE(dog, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's morning is 10 o'clock, so hour 22 is 12 x 3600 = 43200 seconds later.
        engine::Clock::setFixed(rulestest::kMorning + (c.hour - 10) * 3600.0);
        // Starts from a hidden house with a wrong picture, so both checks below pass only if dogOn
        // or dogOff set them.
        dog->setVisible(false);
        dog->setSpriteFrame(std::string("enemy00_00.png"));
        if (c.on)
            gm->dogOn();
        else
            gm->dogOff();
        frames(1);
        EXPECT_TRUE(dog->isVisible());
        EXPECT_EQ(dog->getNumberOfRunningActions(), 1u);  // the previous animation stopped
        EXPECT_EQ(dog->getSpriteFrameName(), c.frame);
    }
}

TEST_F(EnemyTest, OneDogStopsTheFirstAttack) {
    GameManager* gm = farm();
    std::vector<TestPig*> pigs = {addPig(gm, 4), addPig(gm, 9), addPig(gm, 12)};
    gm->addDogCount();
    store()->setBoolForKey(gmkey::kMovieBone, true);
    auto* dogHouse = dynamic_cast<engine::Sprite*>(farmNode("bg_dog"));
    ASSERT_NE(dogHouse, nullptr);
    frames(1);
    takeHeard();

    Enemy* wolf = realEnemy(gm, 0);
    ASSERT_NE(wolf, nullptr);
    // Until the first attack the wolf walks in and wanders.
    int n = 0;
    while (wolf->getAi() != Enemy::kAttack && gm->isEnemy() && n < 4000) {
        frames(1);
        ++n;
    }
    ASSERT_EQ(wolf->getAi(), Enemy::kAttack) << "the wolf never attacked";
    frames(1);
    EXPECT_EQ(dogHouse->getSpriteFrameName(), "bg_dog00_02.png");  // the dog is away fighting

    runUntilGone(gm, 600);
    EXPECT_FALSE(gm->isEnemy());
    frames(60);  // the dog's run home ends
    EXPECT_TRUE(wolf->isDefeated());
    // The dog must stop the attack before it reaches the pigs, so no pig may have been told to
    // start a state.
    for (TestPig* pig : pigs) EXPECT_TRUE(pig->started.empty()) << "pig " << pig->getKind() << " was eaten";
    EXPECT_EQ(wolf->getValueEaten(), 0);
    EXPECT_EQ(gm->getDogCount(), 0);
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kDogCount, -1), 0);
    EXPECT_FALSE(store()->getBoolForKey(gmkey::kMovieBone, true));
    EXPECT_EQ(gm->getEnemyHistory(0), localized("撃退"));
    EXPECT_EQ(gm->getEnemyHistoryKind(0), 0);
    EXPECT_EQ(gm->getEnemyCount(), 1);
    // rfind from position 0 compares only the start of the name. The run back may end on either
    // guard picture, so the test asks for the day set and rules out picture 02.
    EXPECT_EQ(dogHouse->getSpriteFrameName().rfind("bg_dog00_0", 0), 0u);
    EXPECT_NE(dogHouse->getSpriteFrameName(), "bg_dog00_02.png");  // on guard again

    const std::vector<Heard> sounds = takeHeard();
    EXPECT_TRUE(contains(sounds, "dog"));
    EXPECT_TRUE(contains(sounds, "battle"));
    EXPECT_FALSE(contains(sounds, "eat00"));

    // Without a dog the next wolf's first attack eats every pig at once.
    Enemy* next = realEnemy(gm, 0);
    ASSERT_NE(next, nullptr);
    n = 0;
    while (next->getAi() != Enemy::kAttack && gm->isEnemy() && n < 4000) {
        frames(1);
        ++n;
    }
    ASSERT_EQ(next->getAi(), Enemy::kAttack);
    // The meal happens in the same step that starts the attack, so no further frame is needed.
    // These pigs outlived the first wolf, which is why each holds exactly one entry.
    for (TestPig* pig : pigs) EXPECT_EQ(pig->started, std::vector<int>{kPigEaten});
    EXPECT_EQ(next->getValueEaten(), 20 + 1000 + 10000);
}

TEST_F(EnemyTest, AnEnemyStealsItsShareOfTheStockUpToFiveTimes) {
    struct Case {
        int kind;
        std::vector<int64_t> stock;  // before and after each steal
    };
    // Kinds 0 to 3 take 12, 18, 25 and 30 percent of what is left at each steal, with the loot
    // rounded down. For kind 0, 12 percent of 681472 is 81776.64, so 81776 goes and 599696 stays.
    const Case cases[] = {
            {0, {1000000, 880000, 774400, 681472, 599696, 527733}},
            {1, {1000000, 820000, 672400, 551368, 452122, 370741}},
            {2, {1000000, 750000, 562500, 421875, 316407, 237306}},
            {3, {1000000, 700000, 490000, 343000, 240100, 168070}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        GameManager* gm = farm();
        // One coin in the purse shows that the thief takes from the stock alone: it must still be
        // there at the end.
        gm->addCoin(Coin(1));
        gm->addStockCoin(Coin(1000000));
        frames(1);
        takeHeard();
        // The stored start survives from case to case, so each visit writes a different slot; it
        // is read before the enemy comes because leaving moves it on.
        const int slot = store()->getIntegerForKey(gmkey::kEnemyHistoryStart, 0);
        Enemy* enemy = realEnemy(gm, c.kind);
        ASSERT_NE(enemy, nullptr);
        std::vector<int64_t> seen = {static_cast<int64_t>(gm->getStockCoin())};
        int n = 0;
        while (gm->isEnemy() && n < 4000) {
            frames(1);
            ++n;
            const int64_t now = static_cast<int64_t>(gm->getStockCoin());
            // Only changes are kept, so the list holds the first amount and one entry per steal,
            // ready to compare with the case's six values.
            if (now != seen.back()) seen.push_back(now);
        }
        EXPECT_FALSE(gm->isEnemy());
        EXPECT_EQ(seen, c.stock);
        EXPECT_EQ(enemy->getSteals(), 5);
        EXPECT_EQ(gm->getCoin(), Coin(1));
        EXPECT_EQ(gm->getEnemyHistory(slot), localized("被害なし"));
        EXPECT_EQ(gm->getEnemyHistoryKind(slot), c.kind);
        const std::string eat = sret("eat%02d", c.kind);
        const std::vector<Heard> sounds = takeHeard();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), Heard{eat, 0.5f}), 5);
        // Releases the enemy while its farm still exists, and the cleared list keeps TearDown from
        // releasing it again.
        for (Enemy* e : kept) e->release();
        kept.clear();
        engine::Director::reset();
        manager.reset();
        // The store outlives the farm. With the old stock or coins left in it, the next farm would
        // not start from exactly 1000000 and 1.
        store()->setStringForKey(gmkey::kStockCoin, "0");
        store()->setStringForKey(gmkey::kCoin, "0");
    }
}

// ---------------------------------------------------------------------------------------------
// The dog popup
// ---------------------------------------------------------------------------------------------

TEST_F(EnemyTest, TheDogPopupOpensThroughItsFactory) {
    GameManager* gm = farm();
    frames(1);
    takeHeard();
    logs.clear();
    gm->openDogPopup();
    // With no factory set the call only logs and adds no node. The sound check at the end covers
    // this call too, so the single popup sound also shows that the failed opening was silent.
    EXPECT_TRUE(logged("no dog popup"));
    EXPECT_EQ(gm->getPopupLayer()->getChildrenCount(), 0u);

    GameParts::get().dogPopup = [] {
        engine::Node* popup = engine::Node::create();
        popup->setName("popupdog");
        return popup;
    };
    gm->openDogPopup();
    ASSERT_EQ(gm->getPopupLayer()->getChildrenCount(), 1u);
    EXPECT_EQ(gm->getPopupLayer()->getChildren().back()->getName(), "popupdog");
    EXPECT_EQ(takeHeard(), (std::vector<Heard>{{"popup", 1.0f}}));
    // GameParts is shared by the whole process, so the factory is taken out again before the next
    // test.
    GameParts::get().dogPopup = nullptr;
}

}  // namespace
