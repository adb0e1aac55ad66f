// Reset and mating timing: what a reset rewrites and keeps in the store, its event record
// for the game server, the new main scene and its manager, the interstitial from the second
// reset on, the kind the next mating produces, once-a-day mating and the first-start date.
#include <ctime>
#include <set>
#include <string>
#include <variant>

#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Scene/MainScene.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/DB/DBManager.h"
#include "engine/director/Director.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Scene.h"
#include "tests/rules/support/RulesFixture.h"
#include "tests/support/HeadlessGameEnvironment.h"

namespace rulestest {
namespace {

UserDefaultCache* store() { return UserDefaultCache::getInstance(); }

const std::set<int> kMatingKinds = {1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 34, 37, 40};

using testsupport::HeadlessGameEnvironment;

double localTime(int year, int month, int day, int hour, int minute, int second = 0) {
    return HeadlessGameEnvironment::localTime(year, month, day, hour, minute, second);
}

class ResetTest : public RulesTest {
protected:
    // A farm in a scene that also has the server-command node, as the main scene does. The
    // player has signed up already, so a new main scene queues no sign-up.
    void SetUp() override {
        RulesTest::SetUp();
        // A reset starts a new main scene through the game's parts.
        MainScene::registerFactory();
    }

    GameManager* farmWithServerQueue() {
        store()->setStringForKey(gmkey::kLoginUserId, "player-7");
        GameManager* gm = farm();
        db = DBManager::create();
        farmRoot->getParent()->addChild(db);
        return gm;
    }

    // A farm that has played a while: money, stock, feeds, houses, dogs, every kind found.
    void playedFarm(GameManager* gm) {
        gm->addCoin(Coin(123456789));
        gm->addStockCoin(Coin(4321));
        for (int esa = 0; esa < kEsaCount; ++esa) {
            gm->setEsaNum(esa, 10 + esa);
            gm->setEsaRank(esa, esa % 4);
        }
        for (int kind = 0; kind < kPigKindCount; ++kind) gm->setPigHistory(kind);
        store()->setIntegerForKey(gmkey::kEnemyCount, 12);
        store()->setIntegerForKey(gmkey::kDogCount, 3);
        store()->setIntegerForKey(gmkey::kDogHouse, 2);
        store()->setIntegerForKey(gmkey::kPigHouse, 4);
        store()->setIntegerForKey(gmkey::kBackgroundTime, 1000);
        store()->setStringForKey(gmkey::kKouhaiTime, "2026/ 1/ 4");
        store()->setBoolForKey(gmkey::kMovieBoost, true);
        store()->setIntegerForKey(gmkey::kDayCount, 9);
        store()->setIntegerForKey(gmkey::kTrackCount, 77);
        store()->setStringForKey(gmkey::storedKey(gmkey::kEnemyHistory, 0), "win");
    }

    // The arguments of every recorded call to `name`, each as text.
    std::vector<std::vector<std::string>> argsOf(const std::string& name) const {
        std::vector<std::vector<std::string>> all;
        for (const auto& call : recorder->callsTo(name)) {
            std::vector<std::string> args;
            for (const auto& value : call.args) args.push_back(host::toString(value));
            all.push_back(args);
        }
        return all;
    }

    // The main scene's manager once the engine has switched to the new scene.
    GameManager* sceneManager() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* main = dynamic_cast<MainScene*>(child)) return &main->getGameManager();
        return nullptr;
    }

    DBManager* db = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The stored part of the reset
// ---------------------------------------------------------------------------------------------

TEST_F(ResetTest, TheStoredResetClearsTheFarmAndKeepsTheMatingKinds) {
    GameManager* gm = farmWithServerQueue();
    playedFarm(gm);
    frames(1);
    gm->resetAroundTrue();

    EXPECT_EQ(store()->getIntegerForKey(gmkey::kAround, 0), 1);
    EXPECT_EQ(gm->getAround(), 1);
    EXPECT_EQ(store()->getStringForKey(gmkey::kCoin, "x"), "0");
    EXPECT_EQ(store()->getStringForKey(gmkey::kStockCoin, "x"), "0");
    for (int esa = 0; esa < kEsaCount; ++esa) {
        EXPECT_EQ(store()->getIntegerForKey(gmkey::storedKey(gmkey::kEsaNum, esa), -1), 0) << esa;
        EXPECT_EQ(store()->getIntegerForKey(gmkey::storedKey(gmkey::kEsaRank, esa), -1), 0) << esa;
    }
    for (const char* key : {gmkey::kEnemyCount, gmkey::kDogCount, gmkey::kDogHouse, gmkey::kPigHouse})
        EXPECT_EQ(store()->getIntegerForKey(key, -1), 0) << key;
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kBackgroundTime, 0), static_cast<int>(engine::Clock::nowSeconds()));

    // Exactly the fourteen mating kinds stay discovered.
    std::set<int> kept;
    for (int kind = 0; kind < kPigKindCount; ++kind)
        if (store()->getBoolForKey(gmkey::storedKey(gmkey::kPigHistory, kind), false)) kept.insert(kind);
    EXPECT_EQ(kept, kMatingKinds);

    // What a reset keeps.
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kTutorial, -1), kTutorialFinished);
    EXPECT_EQ(store()->getStringForKey(gmkey::kKouhaiTime, ""), "2026/ 1/ 4");
    EXPECT_FALSE(store()->getStringForKey(gmkey::kOpen, "").empty());
    EXPECT_TRUE(store()->getBoolForKey(gmkey::kMovieBoost, false));
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kDayCount, 0), 9);
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kTrackCount, 0), 77);
    EXPECT_EQ(store()->getStringForKey(gmkey::storedKey(gmkey::kEnemyHistory, 0), ""), "win");
    EXPECT_EQ(store()->getStringForKey(gmkey::kLoginUserId, ""), "player-7");

    // Analytics: the level, then the numbered reset event with the flag true.
    const auto levels = argsOf("sendEventLevel");
    ASSERT_EQ(levels.size(), 1u);
    ASSERT_GE(levels[0].size(), 2u);
    EXPECT_EQ(levels[0][0], "1");
    EXPECT_EQ(levels[0][1], "0");
    bool resetEvent = false;
    for (const auto& args : argsOf("sendEvent"))
        if (args.size() == 2 && args[0] == "\"reset_1\"") resetEvent = args[1] == "true";
    EXPECT_TRUE(resetEvent);
}

TEST_F(ResetTest, TheEventRecordIsQueuedAsLogJsWithEveryMember) {
    GameManager* gm = farmWithServerQueue();
    store()->setIntegerForKey(gmkey::kAround, 4);
    store()->setIntegerForKey(gmkey::kAllSessionTime, 100);
    store()->setIntegerForKey("movie_count", 3);
    store()->setIntegerForKey(gmkey::kInsteCount, 2);
    frames(1);  // the play session starts with the first frame step
    store()->setIntegerForKey(gmkey::kStartTime, static_cast<int>(engine::Clock::nowSeconds()) - 50);

    gm->resetAroundTrue();
    ASSERT_EQ(db->getQueue().size(), 1u);
    const DBCommand& command = db->getQueue().front();
    EXPECT_EQ(command.script, "log.js");
    EXPECT_EQ(command.kind, 1);
    EXPECT_FALSE(command.appendTime);
    EXPECT_TRUE(command.quiet);
    EXPECT_FALSE(command.retryOnly);
    EXPECT_EQ(command.params,
              "\"userId\":\"player-7\",\"name\":\"\",\"os\":\"android\",\"game_type\":\"8\",\"kind\":\"0\","
              "\"value\":\"5\",\"value_str\":\"\",\"version\":\"1.0.0\",\"language\":\"" +
                      getCurrentLanguageCode() +
                      "\",\"reset\":\"5\",\"play_time\":\"150\",\"login_count\":\"1\",\"movie_count\":\"3\","
                      "\"inste_count\":\"2\"");

    // Sent and forgotten: neither an answer nor a failure changes the farm.
    command.success("{}");
    command.failure(0);
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kAround, 0), 5);
    EXPECT_EQ(store()->getStringForKey(gmkey::kCoin, "x"), "0");
}

TEST_F(ResetTest, WithoutTheServerQueueTheResetStillHappensAndSaysSo) {
    GameManager* gm = farm();
    gm->addCoin(Coin(500));
    gm->resetAroundTrue();
    EXPECT_EQ(gm->getAround(), 1);
    EXPECT_EQ(store()->getStringForKey(gmkey::kCoin, "x"), "0");
    EXPECT_TRUE(logged("event record is not sent"));
}

// ---------------------------------------------------------------------------------------------
// The whole reset
// ---------------------------------------------------------------------------------------------

TEST_F(ResetTest, AResetDropsTheActorsAndANewMainSceneStartsTheResetFarm) {
    useTestPigs();
    GameManager* old = farmWithServerQueue();
    playedFarm(old);
    old->createPigs(0, true);
    old->createPigs(3, true);
    old->addEnemyActor(TestPig::create(0, false));
    frames(1);
    ASSERT_EQ(old->getPigsNum(), 2);
    engine::Node* oldFarm = old->getFarm();
    ASSERT_NE(oldFarm->getParent(), nullptr);

    old->resetAround();
    EXPECT_EQ(old->getPigsNum(), 0);
    EXPECT_FALSE(old->isEnemy());
    EXPECT_EQ(old->getFarm(), nullptr);
    EXPECT_TRUE(old->isStopRequested());
    EXPECT_TRUE(old->isStockLocked());
    // The old manager refuses stock from anything it still runs.
    old->addStockCoin(Coin(999));
    EXPECT_EQ(old->getStockCoin(), Coin(4321));

    GameManager* fresh = GameManager::getInstance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    frames(1);
    EXPECT_EQ(sceneManager(), fresh);
    // The new farm: no coins, no stock, rank-0 houses, no feeds, tutorial over, one reset.
    EXPECT_EQ(fresh->getCoin(), Coin(0));
    EXPECT_EQ(fresh->getStockCoin(), Coin(0));
    EXPECT_EQ(fresh->getPigHouseRank(), 0);
    EXPECT_EQ(fresh->getDogHouseRank(), 0);
    EXPECT_EQ(fresh->getDogCount(), 0);
    for (int esa = 0; esa < kEsaCount; ++esa) EXPECT_EQ(fresh->getEsaNum(esa), 0) << esa;
    EXPECT_EQ(fresh->getTutorial(), kTutorialFinished);
    EXPECT_EQ(fresh->getAround(), 1);
    EXPECT_TRUE(fresh->isPigHistory(1));
    EXPECT_TRUE(fresh->isPigHistory(40));
    EXPECT_FALSE(fresh->isPigHistory(2));
    EXPECT_FALSE(fresh->isPigHistory(49));
    // The first reset shows no interstitial and leaves the new farm running.
    EXPECT_EQ(recorder->count("showInterstitial"), 0u);
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kInsteCount, 0), 0);
    EXPECT_FALSE(fresh->isPaused());
    // No away bonus for the time before the reset.
    EXPECT_TRUE(fresh->getAwayBonusOffers().empty());
}

TEST_F(ResetTest, FromTheSecondResetOnEachShowsAnInterstitialAndPausesTheNewFarm) {
    farmWithServerQueue();
    frames(1);
    // The first reset happens on the test's farm, later ones on each new main scene's farm.
    struct Expected {
        int around;
        size_t interstitials;
        int insteCount;
        bool paused;
    };
    const Expected expected[] = {{1, 0, 0, false}, {2, 1, 1, true}, {3, 2, 2, true}};
    for (const Expected& e : expected) {
        GameManager* current = GameManager::getInstance();
        ASSERT_NE(current, nullptr);
        current->resetAround();
        frames(2);
        GameManager* fresh = sceneManager();
        ASSERT_NE(fresh, nullptr);
        ASSERT_NE(fresh, current);
        EXPECT_EQ(fresh->getAround(), e.around);
        EXPECT_EQ(recorder->count("showInterstitial"), e.interstitials) << e.around;
        EXPECT_EQ(store()->getIntegerForKey(gmkey::kInsteCount, 0), e.insteCount) << e.around;
        EXPECT_EQ(fresh->isPaused(), e.paused) << e.around;
    }
    for (const auto& args : argsOf("showInterstitial")) EXPECT_EQ(args, std::vector<std::string>{"0"});
    // The paused farm stands still until something restarts it.
    GameManager* last = sceneManager();
    const int frame = last->getFrameAllCounter();
    frames(30);
    EXPECT_EQ(last->getFrameAllCounter(), frame);
    last->restart();
    frames(30);
    EXPECT_EQ(last->getFrameAllCounter(), frame + 30);
}

// ---------------------------------------------------------------------------------------------
// The next mating
// ---------------------------------------------------------------------------------------------

TEST_F(ResetTest, TheNextMatingProducesTheFirstUndiscoveredCandidate) {
    struct Case {
        std::vector<int> discovered;
        int kind;
        int64_t bonus;
    };
    const Case cases[] = {
            {{}, 1, 100},                // 2 x 50
            {{0, 2, 3, 5, 48}, 1, 100},  // other kinds do not count
            {{1}, 4, 1000},              // 20 x 50
            {{1, 7}, 4, 1000},           // table order, not the first gap
            {{1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 34, 37}, 40, 1000000000000000LL},  // 2 x 10^13 x 50
            {{1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 34, 37, 40}, 49, 5000000000000000LL},
    };
    GameManager* gm = farm();
    for (const Case& c : cases) {
        for (int kind = 0; kind < kPigKindCount; ++kind)
            store()->setBoolForKey(gmkey::storedKey(gmkey::kPigHistory, kind), false);
        for (int kind : c.discovered) store()->setBoolForKey(gmkey::storedKey(gmkey::kPigHistory, kind), true);
        engine::Director::reset();
        manager.reset();
        gm = farm();
        EXPECT_EQ(gm->nextKouhaiPig(), c.kind) << c.kind;
        EXPECT_EQ(gm->nextKouhaiPigBonus(), c.bonus) << c.kind;
    }
}

// ---------------------------------------------------------------------------------------------
// Once-a-day mating and the first-start date
// ---------------------------------------------------------------------------------------------

TEST_F(ResetTest, MatingIsPossibleOncePerCalendarDay) {
    GameManager* gm = farm();
    // The mating screen's rule: possible when the stored date differs from today's.
    auto possible = [gm] { return gm->getKouhaiTime() != nowtime(); };
    struct Step {
        double at;
        bool possible;
        bool mate;
    };
    const Step steps[] = {
            {localTime(2026, 1, 5, 23, 59), true, true},        // never mated before
            {localTime(2026, 1, 5, 23, 59, 59), false, false},  // the same day
            {localTime(2026, 1, 6, 0, 0), true, true},          // midnight: a new day
            {localTime(2026, 1, 6, 12, 0), false, false},
            {localTime(2026, 1, 31, 23, 59), true, true},  // across a month
            {localTime(2026, 2, 1, 0, 0), true, true},
            {localTime(2026, 12, 31, 23, 59), true, true},  // across a year
            {localTime(2027, 1, 1, 0, 0), true, true},
            {localTime(2027, 1, 1, 23, 0), false, false},
    };
    EXPECT_EQ(gm->getKouhaiTime(), "");
    for (const Step& step : steps) {
        engine::Clock::setFixed(step.at);
        EXPECT_EQ(possible(), step.possible) << nowtimeby(static_cast<int64_t>(step.at));
        if (step.mate) gm->setKouhaiTime();
        EXPECT_EQ(store()->getStringForKey(gmkey::kKouhaiTime, ""), step.mate ? nowtime() : gm->getKouhaiTime());
        EXPECT_FALSE(possible());
    }
}

TEST_F(ResetTest, TheFirstStartDateIsStoredOnce) {
    GameManager* gm = farm();
    const std::string first = nowtime();
    EXPECT_EQ(store()->getStringForKey(gmkey::kOpen, ""), first);
    engine::Clock::setFixed(kMorning + 3 * 86400);
    ASSERT_NE(nowtime(), first);
    gm->setOpen();
    EXPECT_EQ(store()->getStringForKey(gmkey::kOpen, ""), first);
    // A later start (a new farm) keeps it too.
    engine::Director::reset();
    manager.reset();
    farm();
    EXPECT_EQ(store()->getStringForKey(gmkey::kOpen, ""), first);
}

}  // namespace
}  // namespace rulestest
