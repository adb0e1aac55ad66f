// The production economy: the production figure, the release list, the per-second queue and
// its pacing, taps on the pig house and the pasture, the stock and the truck.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/Pigs/Pigs.h"
#include "Classes/System/Common/Random.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/sheets/ParticleSystem.h"
#include "engine/ui/Widget.h"
#include "tests/rules/support/RulesFixture.h"

namespace rulestest {
namespace {

UserDefaultCache* store() { return UserDefaultCache::getInstance(); }

// The kinds a list holds, counted, without the empty entries.
std::map<int, int> pigCounts(const std::vector<int>& list) {
    std::map<int, int> counts;
    for (int kind : list)
        if (kind != kNoPig) ++counts[kind];
    return counts;
}

// The pigs the first `released` entries of a queue create, in order.
std::vector<int> releasedKinds(const std::vector<int>& queue, size_t released) {
    std::vector<int> kinds;
    for (size_t i = 0; i < released && i < queue.size(); ++i)
        if (queue[i] != kNoPig) kinds.push_back(queue[i]);
    return kinds;
}

class ProductionTest : public RulesTest {
protected:
    // Feed `esa` with `units` units at `rank`.
    void feed(GameManager* gm, int esa, int units, int rank) {
        gm->setEsaNum(esa, units);
        gm->setEsaRank(esa, rank);
    }
    // Steps the farm through one whole second of its clock, from frame counter 0 to 0.
    void oneSecond() {
        ASSERT_EQ(manager->getFrameCounter(), 0);
        frames(60);
        ASSERT_EQ(manager->getFrameCounter(), 0);
    }
    // An actor standing on the farm as an enemy.
    void enemyArrives() { manager->addEnemyActor(TestPig::create(0, false)); }
};

// ---------------------------------------------------------------------------------------------
// The production figure
// ---------------------------------------------------------------------------------------------

struct FeedSetting {
    int esa;
    int units;
    int rank;
};

struct MpsCase {
    const char* what;
    std::vector<FeedSetting> feeds;
    int around;
    const char* expected;
};

TEST_F(ProductionTest, ProductionFollowsFeedsRanksAndResetsExactly) {
    // Expected values computed independently with exact integers from the double steps:
    // f = 1.0299999713897705^n, unit = ceil(f * P), term = n * unit exactly (the extended
    // product; a double product would lose the low digits of the 999-unit case).
    const MpsCase cases[] = {
            {"fresh farm", {}, 0, "1"},
            {"one unit of feed 0: 1 + 1 * ceil(1.03)", {{0, 1, 0}}, 0, "3"},
            {"five resets, no feed: 1 * 75 / 10", {}, 5, "7"},
            {"one reset: x1.5", {{0, 1, 0}}, 1, "4"},
            {"two resets: x3", {{0, 1, 0}}, 2, "9"},
            {"rank 1 doubles the unit before rounding up", {{0, 1, 1}}, 0, "4"},
            {"1000 units of the top feed at the top rank", {{10, 1000, 3}}, 0, "137480985771702361260032001"},
            {"999 units need the extended product", {{10, 999, 3}, {3, 37, 2}}, 0, "133343212233893747078946560"},
            {"three resets: x4.5", {{7, 250, 1}, {2, 64, 3}}, 3, "242864841829"},
    };
    GameManager* gm = farm();
    std::vector<FeedSetting> previous;
    for (const MpsCase& c : cases) {
        for (const FeedSetting& f : previous) feed(gm, f.esa, 0, 0);
        for (const FeedSetting& f : c.feeds) feed(gm, f.esa, f.units, f.rank);
        previous = c.feeds;
        store()->setIntegerForKey(gmkey::kAround, c.around);
        GameManager::invalidateMps();
        EXPECT_EQ(coinToString(gm->getMps()), c.expected) << c.what;
    }
}

TEST_F(ProductionTest, ProductionIsCachedForTheProcessUntilAFeedChangesOrAFarmStarts) {
    GameManager* gm = farm();
    feed(gm, 0, 1, 0);
    EXPECT_EQ(gm->getMps(), 3);
    // A reset counted elsewhere shows only once the figure is stale.
    store()->setIntegerForKey(gmkey::kAround, 2);
    EXPECT_EQ(gm->getMps(), 3);
    store()->setStringForKey(gmkey::kLoginUserId, "someone");
    gm->loginMain(nullptr);
    EXPECT_EQ(gm->getMps(), 9);
    store()->setIntegerForKey(gmkey::kAround, 0);
    gm->setEsaRank(0, 0);
    EXPECT_EQ(gm->getMps(), 3);
    // The figure belongs to the process: a second manager with no feeds reads it as it is.
    GameManager other;
    EXPECT_EQ(other.getMps(), 3);
}

TEST_F(ProductionTest, DamagedFeedNumbersAreLoggedAndNeverCrash) {
    store()->setIntegerForKey("num_0", -5);
    store()->setIntegerForKey("num_1", 1);
    store()->setIntegerForKey("rank_1", 9);
    GameManager* gm = farm();
    // Read through their range check: -5 units as none, rank 9 as the top rank 3, both
    // written back: 1 + 1 * ceil(1.03 * 5 * 200).
    EXPECT_EQ(gm->getMps(), 1031);
    auto gameLogged = [&](const std::string& part) {
        for (const auto& call : recorder->callsTo("clash_log"))
            if (std::get<std::string>(call.args.at(1)).find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(gameLogged("stored num_0 = -5 lies outside 0 to 1000; 0 is used"));
    EXPECT_TRUE(gameLogged("stored rank_1 = 9 lies outside 0 to 3; 3 is used"));
    EXPECT_EQ(store()->getIntegerForKey("num_0", 7), 0);
    EXPECT_EQ(store()->getIntegerForKey("rank_1", 7), 3);
    // So many units that the double overflows: a finite, huge figure and one log line.
    gm->setEsaNum(0, 2000000000);
    Coin huge = gm->getMps();
    EXPECT_GT(huge, Coin("1" + std::string(300, '0')));
    EXPECT_TRUE(logged("exceed the double range"));
}

// ---------------------------------------------------------------------------------------------
// The release list
// ---------------------------------------------------------------------------------------------

struct DecompositionCase {
    std::vector<int> discoverFirst;
    const char* amount;
    std::vector<int> expected;
};

TEST_F(ProductionTest, DecompositionIsGreedyOverTheEligibleKinds) {
    // One farm; the kinds discovered before a case stay discovered for the rest.
    const DecompositionCase cases[] = {
            {{}, "23", {3, 3, 0, 0, 0}},
            {{}, "0", {}},
            {{}, "9", {2, 0, 0, 0, 0}},
            {{}, "10000000000000000", {45, 45}},
            {{}, "1000000000000000007", {47, 47, 2, 0, 0}},
            {{4}, "23", {4, 0, 0, 0}},
            {{1}, "23", {4, 1, 0}},
            {{}, "9", {2, 1, 1}},
            {{46}, "10000000000000000", {46}},
            {{kSilverPig, kGoldenPig}, "7", {2, 1}},
    };
    GameManager* gm = farm();
    for (const DecompositionCase& c : cases) {
        for (int kind : c.discoverFirst) gm->setPigHistory(kind);
        std::vector<int> list;
        EXPECT_EQ(gm->nextCoin(Coin(c.amount), list), 0);
        EXPECT_EQ(list, c.expected) << c.amount;
    }
}

TEST_F(ProductionTest, ReleaseListIsPaddedToSixtyAndShuffledOverTheWholeList) {
    GameManager* gm = farm();
    std::vector<int> list(75, 7);
    Random::setSeed(42);
    gm->makeCoin(list, 23);
    ASSERT_EQ(list.size(), 60u);
    EXPECT_EQ(pigCounts(list), (std::map<int, int>{{0, 3}, {3, 2}}));
    EXPECT_EQ(std::count(list.begin(), list.end(), kNoPig), 55);

    // Each position swaps with a position drawn from the whole list, first to last.
    std::vector<int> expected = {3, 3, 0, 0, 0};
    expected.resize(60, kNoPig);
    Random::setSeed(42);
    for (size_t i = 0; i < expected.size(); ++i)
        std::swap(expected[i], expected[static_cast<size_t>(Random::getRandom(59, 0))]);
    EXPECT_EQ(list, expected);

    gm->makeCoin(list, -5);
    EXPECT_EQ(list, std::vector<int>(60, kNoPig));

    // More pigs than sixty: no padding.
    gm->makeCoin(list, Coin("1000000000000000000000"));  // 2000 pigs of the top kind
    EXPECT_EQ(list.size(), 2000u);
    EXPECT_EQ(pigCounts(list), (std::map<int, int>{{47, 2000}}));
}

TEST_F(ProductionTest, DecompositionStopsAtItsLimitInsteadOfExhaustingMemory) {
    GameManager* gm = farm();
    std::vector<int> list;
    gm->makeCoin(list, Coin("5" + std::string(17 + 9, '0')));  // a billion top pigs
    EXPECT_EQ(list.size(), 60000u);
    EXPECT_TRUE(logged("is not released"));
}

// ---------------------------------------------------------------------------------------------
// The queue of each second and its pacing
// ---------------------------------------------------------------------------------------------

struct PacingCase {
    int topFeedUnits;  // feed 10 at rank 3
    size_t queueLength;
    size_t released;  // 30 x per + min(30, length mod 60 + 1)
};

TEST_F(ProductionTest, EachSecondReleasesThePacedPrefixOfItsQueue) {
    const PacingCase cases[] = {
            {0, 60, 31},       // production 1: one pig among 59 empty places
            {430, 111, 60},    // per 1, remainder 51
            {440, 127, 68},    // per 2, remainder 7
            {540, 301, 152},   // per 5, remainder 1
            {600, 1274, 645},  // per 21, remainder 14
    };
    useTestPigs();
    GameManager* gm = farm();
    for (const PacingCase& c : cases) {
        feed(gm, 10, c.topFeedUnits, c.topFeedUnits > 0 ? 3 : 0);
        takeMadeKinds();
        oneSecond();
        const std::vector<int>& queue = gm->getSpawnQueue();
        ASSERT_EQ(queue.size(), c.queueLength) << c.topFeedUnits;
        EXPECT_EQ(static_cast<size_t>(gm->getData().spawnIndex), c.released) << c.topFeedUnits;
        EXPECT_EQ(takeMadeKinds(), releasedKinds(queue, c.released)) << c.topFeedUnits;
    }
    // Released pigs walk out of the pig house; none of them came from a tap.
    for (bool tap : madeFromTap) EXPECT_FALSE(tap);
}

TEST_F(ProductionTest, FreshFarmQueuesOnePigOfKindZeroEachSecond) {
    useTestPigs();
    GameManager* gm = farm();
    int released = 0;
    for (int second = 0; second < 20; ++second) {
        oneSecond();
        EXPECT_EQ(pigCounts(gm->getSpawnQueue()), (std::map<int, int>{{0, 1}}));
        auto at = std::find(gm->getSpawnQueue().begin(), gm->getSpawnQueue().end(), 0) - gm->getSpawnQueue().begin();
        std::vector<int> made = takeMadeKinds();
        EXPECT_EQ(made, at < 31 ? std::vector<int>{0} : std::vector<int>{}) << second;
        released += static_cast<int>(made.size());
    }
    // The shuffle decides: some seconds release their pig, some do not.
    EXPECT_GT(released, 0);
    EXPECT_LT(released, 20);
}

TEST_F(ProductionTest, BoostsRaiseTheAmountAndRepeatEachRelease) {
    struct BoostCase {
        bool silver;
        int copies;
        const char* amount;  // the second's amount for production 3
    };
    const BoostCase cases[] = {{false, 2, "3"}, {true, 4, "9"}};
    for (const BoostCase& c : cases) {
        useTestPigs();
        GameManager* gm = farm();
        feed(gm, 0, 1, 0);  // production 3
        store()->setBoolForKey(gmkey::kMovieBoost, c.silver);
        gm->shareBoost();
        takeMadeKinds();
        oneSecond();
        std::vector<int> decomposition;
        gm->nextCoin(Coin(c.amount), decomposition);
        std::map<int, int> expectedQueue;
        for (int kind : decomposition) ++expectedQueue[kind];
        EXPECT_EQ(pigCounts(gm->getSpawnQueue()), expectedQueue) << c.silver;
        std::vector<int> expected;
        for (int kind : releasedKinds(gm->getSpawnQueue(), 31)) expected.insert(expected.end(), c.copies, kind);
        EXPECT_EQ(takeMadeKinds(), expected) << c.silver;
        manager.reset();
        engine::Director::reset();
    }
}

TEST_F(ProductionTest, AnEnemyFreezesTheQueueButItKeepsBeingReleased) {
    useTestPigs();
    GameManager* gm = farm();
    feed(gm, 10, 430, 3);  // 111 entries, 60 released per second
    oneSecond();
    const std::vector<int> queue = gm->getSpawnQueue();
    ASSERT_EQ(gm->getData().spawnIndex, 60);
    takeMadeKinds();

    enemyArrives();
    oneSecond();
    // Not rebuilt, not rewound: the index goes on through the rest of the old queue (its
    // remainder count too, so both release steps run until the queue is through).
    EXPECT_EQ(gm->getSpawnQueue(), queue);
    std::vector<int> rest;
    for (size_t i = 60; i < queue.size(); ++i)
        if (queue[i] != kNoPig) rest.push_back(queue[i]);
    EXPECT_EQ(takeMadeKinds(), rest);
    EXPECT_EQ(gm->getData().spawnIndex, 111);
    oneSecond();
    EXPECT_TRUE(takeMadeKinds().empty());

    // Taps on the pig house and the pasture do nothing at all while it stays.
    gm->addTapHouse();
    gm->tapPasture(engine::Vec2(320, 600));
    EXPECT_TRUE(takeMadeKinds().empty());
    for (engine::Node* child : farmRoot->getChildren()) {
        EXPECT_EQ(dynamic_cast<engine::ParticleSystem*>(child), nullptr);
    }
}

TEST_F(ProductionTest, NoProductionDuringTheTutorial) {
    useTestPigs();
    GameManager* gm = farm(1);
    feed(gm, 0, 5, 0);
    frames(180);
    EXPECT_TRUE(gm->getSpawnQueue().empty());
    EXPECT_TRUE(takeMadeKinds().empty());
}

// ---------------------------------------------------------------------------------------------
// The pig house
// ---------------------------------------------------------------------------------------------

TEST_F(ProductionTest, PigHouseTapReleasesItsRanksTapValueAsTappedPigs) {
    // Every tap value is a "5" worth, so each rank gives one pig.
    const int kindOfRank[kPighouseRankCount] = {2, 6, 9, 14, 23, 29};
    useTestPigs();
    GameManager* gm = farm();
    for (int rank = 0; rank < kPighouseRankCount; ++rank) {
        gm->setPigHouseRank(rank);
        takeMadeKinds();
        gm->addTapHouse();
        EXPECT_EQ(takeMadeKinds(), std::vector<int>{kindOfRank[rank]}) << rank;
    }
    for (bool tap : madeFromTap) EXPECT_TRUE(tap);
}

TEST_F(ProductionTest, PigHouseTapDuringTheTutorialBringsOneOrdinaryPig) {
    for (int phase : {0, 1}) {
        useTestPigs();
        GameManager* gm = farm(phase);
        gm->setPigHouseRank(3);
        gm->addTapHouse();
        EXPECT_EQ(takeMadeKinds(), std::vector<int>{0}) << phase;
        EXPECT_EQ(madeFromTap, std::vector<bool>{true}) << phase;
        manager.reset();
        engine::Director::reset();
    }
}

// ---------------------------------------------------------------------------------------------
// The pasture
// ---------------------------------------------------------------------------------------------

TEST_F(ProductionTest, PastureTapSendsIdlePigsWithinReachToTheFeed) {
    struct NearCase {
        float dx;
        int state;
        bool comes;
    };
    const NearCase cases[] = {
            {0, kPigWander, true}, {199.9f, kPigRest, true},  {200, kPigHop, true},      {200.5f, kPigWander, false},
            {50, 0, false},        {50, kPigGoToFeed, false}, {50, kPigGoToShip, false}, {50, 10, false},
    };
    useTestPigs();
    GameManager* gm = farm();
    const engine::Vec2 tap(320, 600);
    std::vector<TestPig*> pigs;
    for (const NearCase& c : cases) {
        TestPig* pig = TestPig::create(3, false);
        pig->setPosition(tap + engine::Vec2(c.dx, 0));
        pig->putInState(c.state);
        gm->addPigActor(pig);
        pigs.push_back(pig);
    }
    gm->setPigHistory(3);
    gm->tapPasture(tap);
    EXPECT_EQ(gm->getTouch(), tap);
    for (size_t i = 0; i < pigs.size(); ++i) {
        std::vector<int> expected;
        if (cases[i].comes) expected.push_back(kPigGoToFeed);
        EXPECT_EQ(pigs[i]->started, expected) << i;
    }
    EXPECT_TRUE(gm->getPigOffers().empty());
}

TEST_F(ProductionTest, AnUndiscoveredKindIsRecordedAndAnnouncedOnce) {
    useTestPigs();
    GameManager* gm = farm();
    frames(1);
    TestPig* fresh = TestPig::create(5, false);
    fresh->setPosition(300, 600);
    fresh->putInState(kPigWander);
    gm->addPigActor(fresh);
    gm->tapPasture(engine::Vec2(320, 600));
    EXPECT_TRUE(gm->isPigHistory(5));
    EXPECT_TRUE(store()->getBoolForKey("pig_history_5", false));
    ASSERT_EQ(gm->getPigOffers().size(), 1u);
    EXPECT_EQ(gm->getPigOffers()[0].popup, "PopupNewPig");
    EXPECT_EQ(gm->getPigOffers()[0].kind, 5);
    EXPECT_FALSE(gm->getPigOffers()[0].fromMating);
    EXPECT_EQ(fresh->started, std::vector<int>{kPigGoToFeed});
    fresh->putInState(kPigRest);
    gm->tapPasture(engine::Vec2(320, 600));
    EXPECT_EQ(gm->getPigOffers().size(), 1u);
}

TEST_F(ProductionTest, LuckyPigsLeaveWithTheirOfferAndAreNeverRecorded) {
    useTestPigs();
    GameManager* gm = farm();
    TestPig* golden = TestPig::create(kGoldenPig, false);
    golden->setPosition(320, 600);
    golden->putInState(kPigHop);
    gm->addPigActor(golden);
    TestPig* silver = TestPig::create(kSilverPig, false);
    silver->setPosition(340, 600);
    silver->putInState(kPigRest);
    gm->addPigActor(silver);
    gm->tapPasture(engine::Vec2(320, 600));
    EXPECT_EQ(golden->started, std::vector<int>{kPigGoToShip});
    EXPECT_EQ(silver->started, std::vector<int>{kPigGoToShip});
    ASSERT_EQ(gm->getPigOffers().size(), 2u);
    EXPECT_EQ(gm->getPigOffers()[0].popup, "PopupGold");
    EXPECT_EQ(gm->getPigOffers()[1].popup, "PopupSilver");
    EXPECT_FALSE(gm->isPigHistory(kGoldenPig));
    EXPECT_FALSE(gm->isPigHistory(kSilverPig));
}

TEST_F(ProductionTest, PigPopupsOpenThroughTheirFactoryWhenOneIsRegistered) {
    std::vector<std::string> asked;
    for (const char* popup : {"PopupNewPig", "PopupGold"}) {
        GameParts::get().pigPopups[popup] = [&asked, name = std::string(popup)](int kind, bool fromMating) {
            asked.push_back(name + ":" + std::to_string(kind) + (fromMating ? ":mating" : ""));
            engine::Node* node = engine::Node::create();
            node->setName(name);
            return node;
        };
    }
    GameManager* gm = farm();
    gm->openPopupNewPig(12, true);
    gm->openPopupGold();
    GameParts::get().pigPopups.clear();
    EXPECT_EQ(asked, (std::vector<std::string>{"PopupNewPig:12:mating", "PopupGold:49"}));
    ASSERT_EQ(gm->getPopupLayer()->getChildrenCount(), 2u);
    EXPECT_EQ(gm->getPopupLayer()->getChildren().back()->getName(), "PopupGold");
}

TEST_F(ProductionTest, EveryTapOffersOnePigOfEachUndiscoveredKindProductionHasReached) {
    useTestPigs();
    GameManager* gm = farm();
    frames(1);           // kind 0 is discovered on the first step
    feed(gm, 0, 10, 0);  // 1 + 10 * ceil(1.03^10) = 21: kinds worth 1 to 20
    ASSERT_EQ(gm->getMps(), 21);
    takeMadeKinds();
    gm->tapPasture(engine::Vec2(100, 600));
    // Kinds 1 and 4 (worth 2 and 20) come only from mating.
    EXPECT_EQ(takeMadeKinds(), (std::vector<int>{2, 3}));
    gm->tapPasture(engine::Vec2(100, 600));
    EXPECT_EQ(takeMadeKinds(), (std::vector<int>{2, 3}));
    gm->setPigHistory(2);
    gm->tapPasture(engine::Vec2(100, 600));
    EXPECT_EQ(takeMadeKinds(), (std::vector<int>{3}));
}

TEST_F(ProductionTest, NoOffersOfNewKindsDuringTheTutorial) {
    useTestPigs();
    GameManager* gm = farm(1);
    feed(gm, 0, 10, 0);
    gm->tapPasture(engine::Vec2(100, 600));
    EXPECT_TRUE(takeMadeKinds().empty());
}

TEST_F(ProductionTest, APastureTapWakesAPausedFarm) {
    GameManager* gm = farm();
    gm->stop();
    frames(1);
    ASSERT_TRUE(gm->isPaused());
    gm->tapPasture(engine::Vec2(320, 600));
    EXPECT_FALSE(gm->isPaused());
}

TEST_F(ProductionTest, AnEatingPigEatsOneMorePortionPerTap) {
    Pigs::registerFactory();
    GameManager* gm = farm();
    gm->createPigs(3, true);
    ASSERT_EQ(gm->getPigsNum(), 1);
    auto* pig = dynamic_cast<Pigs*>(gm->getPigs().at(0));
    ASSERT_NE(pig, nullptr);
    pig->setPosition(320, 600);
    pig->startAi(kPigEat);
    ASSERT_EQ(pig->getAi(), kPigEat);
    const int64_t before = pig->getWeight();
    gm->tapPasture(engine::Vec2(320, 600));
    // One portion after the tutorial: 180 growth steps of 9.
    EXPECT_EQ(pig->getWeight(), before + 1620);
    gm->tapPasture(engine::Vec2(320, 820));  // 220 away: out of reach
    EXPECT_EQ(pig->getWeight(), before + 1620);
}

// A content folder with the feed drop's picture and particles, searched first.
class FeedDropTest : public ProductionTest {
protected:
    void SetUp() override {
        ProductionTest::SetUp();
        content = dataDir + "/content";
        std::filesystem::create_directories(content);
        // A 1 x 1 PNG.
        static const unsigned char png[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                                            0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                            0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
                                            0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0,
                                            0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00,
                                            0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
        std::ofstream(content + "/foodground000.png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png), sizeof(png));
        std::ofstream(content + "/foodParticle.plist")
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>duration</key><real>0.25</real><key>maxParticles</key><real>40</real>"
                   "<key>particleLifespan</key><real>0.6</real><key>emitterType</key><integer>0</integer>"
                   "<key>startParticleSize</key><real>12</real><key>speed</key><real>200</real>"
                   "<key>angle</key><real>90</real><key>gravityy</key><real>-900</real>"
                   "<key>textureFileName</key><string>foodground000.png</string></dict></plist>\n";
        std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
        paths.insert(paths.begin(), content);
        engine::FileUtils::getInstance()->setSearchPaths(paths);
    }
    std::string content;
};

TEST_F(FeedDropTest, FeedFallsWhereThePastureWasTappedAndTheGroundFeedFadesAway) {
    GameManager* gm = farm();
    const engine::Vec2 tap(250, 640);
    gm->tapPasture(tap);
    engine::Sprite* ground = nullptr;
    engine::ParticleSystem* particles = nullptr;
    for (engine::Node* child : farmRoot->getChildren()) {
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(child)) particles = p;
        auto* s = dynamic_cast<engine::Sprite*>(child);
        if (s && s->getTextureFile() == "foodground000.png") ground = s;
    }
    ASSERT_NE(particles, nullptr);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(particles->getPosition(), tap);
    EXPECT_EQ(particles->getLocalZOrder(), 3);
    EXPECT_TRUE(particles->isAutoRemoveOnFinish());
    EXPECT_EQ(ground->getPosition(), tap);
    EXPECT_EQ(ground->getLocalZOrder(), 0);
    frames(150);
    EXPECT_NE(ground->getParent(), nullptr);
    EXPECT_LT(ground->getOpacity(), 200);
    frames(155);
    // Faded out over five seconds and gone, like the particles before it.
    for (engine::Node* child : farmRoot->getChildren()) {
        auto* s = dynamic_cast<engine::Sprite*>(child);
        EXPECT_FALSE(s && s->getTextureFile() == "foodground000.png");
        EXPECT_EQ(dynamic_cast<engine::ParticleSystem*>(child), nullptr);
    }
}

TEST_F(FeedDropTest, WhileAnEnemyIsOnTheFarmATapDropsNoFeedAndMovesNoPig) {
    useTestPigs();
    GameManager* gm = farm();
    TestPig* pig = TestPig::create(0, false);
    pig->setPosition(320, 600);
    pig->putInState(kPigWander);
    gm->addPigActor(pig);
    enemyArrives();
    const size_t children = farmRoot->getChildrenCount();
    gm->tapPasture(engine::Vec2(320, 600));
    EXPECT_EQ(farmRoot->getChildrenCount(), children);
    EXPECT_TRUE(pig->started.empty());
    gm->getEnemies().at(0)->setDie(true);
    frames(1);
    ASSERT_FALSE(gm->isEnemy());
    gm->tapPasture(engine::Vec2(320, 600));
    EXPECT_EQ(farmRoot->getChildrenCount(), children + 2);
    EXPECT_EQ(pig->started, std::vector<int>{kPigGoToFeed});
}

TEST_F(ProductionTest, MissingFeedContentIsLoggedAndTheTapStillCounts) {
    useTestPigs();
    GameManager* gm = farm();
    TestPig* pig = TestPig::create(0, false);
    pig->setPosition(320, 600);
    pig->putInState(kPigWander);
    gm->addPigActor(pig);
    // The build folder holds the generated feed pictures: resolve names in the empty data
    // folder instead, so the feed's content is really missing.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string root = files->getResourceRoot();
    files->setResourceRoot(dataDir);
    gm->tapPasture(engine::Vec2(320, 600));
    files->setResourceRoot(root);
    EXPECT_EQ(pig->started, std::vector<int>{kPigGoToFeed});
    EXPECT_TRUE(logged("foodParticle.plist"));
}

// ---------------------------------------------------------------------------------------------
// The stock and the truck
// ---------------------------------------------------------------------------------------------

TEST_F(ProductionTest, TheTruckPulsesOnceTheStockHoldsThirtySecondsOfProduction) {
    GameManager* gm = farm();
    feed(gm, 0, 1, 0);  // production 3: the truck waits for 90
    gm->addStockCoin(89);
    EXPECT_FALSE(gm->isTruckReady());
    gm->addStockCoin(1);
    EXPECT_TRUE(gm->isTruckReady());
    EXPECT_NE(farmNode("track")->getActionByTag(255), nullptr);
    gm->addStockCoin(1000);
    EXPECT_EQ(gm->getStockCoin(), 1090);
}

TEST_F(ProductionTest, ShippedPigsAddTheirWeightedWorthToTheStockAndTheTruckPaysIt) {
    // Worth x weight / 5000: kind 42 (10^14) at 5007 and kind 20 (10^6 x 5) ... at 6600.
    struct ShipCase {
        int kind;
        int64_t weight;
        const char* payout;
    };
    const ShipCase cases[] = {
            {42, 5007, "100140000000000"},
            {42, 6600, "132000000000000"},
            {3, 5007, "10"},
            {3, 6600, "13"},
            {20, 6600, "6600000"},
            {0, 5007, "1"},
    };
    // Real pigs for the taps only: the pigs of each second would ship too and blur the sums.
    GameParts::get().pig = [](int kind, bool fromTap) -> FarmActor* {
        return fromTap ? Pigs::createOnFarm(kind, fromTap) : nullptr;
    };
    GameManager* gm = farm();
    Coin total = 0;
    for (const ShipCase& c : cases) {
        gm->createPigs(c.kind, true);
        auto* pig = dynamic_cast<Pigs*>(gm->getPigs().back());
        ASSERT_NE(pig, nullptr);
        pig->setWeight(c.weight);
        pig->startAi(kPigGoToShip);
        const Coin before = gm->getStockCoin();
        for (int i = 0; i < 600 && pig->getAi() != 10; ++i) frames(1);
        EXPECT_EQ(coinToString(gm->getStockCoin() - before), c.payout) << c.kind << " at " << c.weight;
        EXPECT_EQ(gm->getPigkind(), c.kind);
        total += Coin(c.payout);
    }
    frames(60);
    EXPECT_EQ(gm->getStockCoin(), total);
    const std::string storedStock = store()->getStringForKey(gmkey::kStockCoin, "unset");
    gm->UseStockCoin();
    EXPECT_EQ(gm->getCoin(), total);
    EXPECT_EQ(gm->getPigplace(), total);
    EXPECT_EQ(gm->getStockCoin(), 0);
    EXPECT_EQ(store()->getStringForKey(gmkey::kCoin, ""), coinToString(total));
    // The stock is written when the game goes to the background, not on shipment.
    EXPECT_EQ(store()->getStringForKey(gmkey::kStockCoin, "unset"), storedStock);
}

// The shipment label: the farm's label whose text starts with "+".
engine::Label* shipmentLabel(engine::Node* farm) {
    for (engine::Node* child : farm->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child))
            if (!label->getString().empty() && label->getString()[0] == '+') return label;
    return nullptr;
}

TEST_F(ProductionTest, TheTruckRideShipsTheStockAtThePorkHouseAndComesBack) {
    GameManager* gm = farm();
    frames(1);
    gm->addStockCoin(5007);
    ASSERT_TRUE(gm->isTruckReady());  // production 1: 30 is enough
    auto* truck = dynamic_cast<engine::ui::Widget*>(farmNode("track"));
    ASSERT_NE(truck, nullptr);
    tapNode("track");
    EXPECT_FALSE(truck->isTouchEnabled());
    EXPECT_EQ(truck->getActionByTag(255), nullptr);
    EXPECT_EQ(gm->getCoin(), 0);

    // 0.7 s to the pork house and 0.1 s there: the shipment.
    frames(49);
    EXPECT_EQ(gm->getCoin(), 5007);
    EXPECT_EQ(gm->getStockCoin(), 0);
    EXPECT_FALSE(gm->isTruckReady());
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kTrackCount, 0), 1);
    EXPECT_EQ(recorder->count("feedBack"), 1u);
    engine::Label* label = shipmentLabel(farmRoot);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "+5007円");
    EXPECT_EQ(label->getFontSize(), 28.0f);
    EXPECT_EQ(label->getFontFile(), "res/fonts/keifont.ttf");
    EXPECT_NEAR(label->getPositionX(), kPorkHouse.x, 1.0f);
    EXPECT_NEAR(label->getPositionY(), kTruck.y + 120.0f, 2.0f);
    EXPECT_NE(farmNode("porkhouse")->getNumberOfRunningActions(), 0u);

    // Off the left edge, in from the right, back where it started; then it takes touches again.
    frames(60 + 25 + 60 + 5);
    EXPECT_EQ(shipmentLabel(farmRoot), nullptr);
    EXPECT_EQ(truck->getPosition(), kTruck);
    EXPECT_TRUE(truck->isTouchEnabled());
    EXPECT_EQ(farmNode("porkhouse")->getScale(), 1.0f);
}

TEST_F(ProductionTest, AnEmptyStockStillDrivesTheTruckButPaysNothing) {
    GameManager* gm = farm();
    frames(1);
    tapNode("track");
    frames(60);
    EXPECT_EQ(gm->getCoin(), 0);
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kTrackCount, 0), 0);
    EXPECT_EQ(recorder->count("feedBack"), 0u);
    EXPECT_EQ(shipmentLabel(farmRoot), nullptr);
    EXPECT_NE(farmNode("track")->getPosition(), kTruck);
    frames(100);
    EXPECT_EQ(farmNode("track")->getPosition(), kTruck);
}

TEST_F(ProductionTest, TheShipmentLabelShrinksForLongAmounts) {
    struct LabelCase {
        const char* stock;
        float size;
    };
    // "+" + the grouped amount + "円": 28 x length bytes may not pass 588.
    const LabelCase cases[] = {
            {"99999999", 28.0f},              // "+9999万9999円": 17 bytes
            {"100000000000000000000", 0.0f},  // computed from the text below
    };
    for (const LabelCase& c : cases) {
        GameManager* gm = farm();
        frames(1);
        gm->addStockCoin(Coin(c.stock));
        tapNode("track");
        frames(49);
        engine::Label* label = shipmentLabel(farmRoot);
        ASSERT_NE(label, nullptr) << c.stock;
        const std::string& text = label->getString();
        EXPECT_EQ(text, "+" + numSeparate(Coin(c.stock)) + "円");
        const float length = static_cast<float>(text.size());
        const float expected = c.size > 0 ? c.size : std::floor(588.0f / (28.0f * length) * 28.0f);
        EXPECT_EQ(label->getFontSize(), expected) << text;
        EXPECT_LT(label->getFontSize() * length, 589.0f) << text;
        manager.reset();
        engine::Director::reset();
    }
}

TEST_F(ProductionTest, PastureTouchesAreThrottledWhileTheFingerMoves) {
    useTestPigs();
    GameManager* gm = farm();
    frames(1);
    TestPig* pig = TestPig::create(0, false);
    pig->setPosition(320, 800);
    pig->putInState(kPigWander);
    gm->addPigActor(pig);

    touchBegan(engine::Vec2(100, 400));
    frames(1);
    touchMoved(engine::Vec2(120, 420));  // within 200 ms of the touch's start: ignored
    frames(1);
    EXPECT_EQ(gm->getTouch(), engine::Vec2(0, 0));
    frames(11);
    touchMoved(engine::Vec2(320, 790));  // 13 frames (217 ms) later: handled
    frames(1);
    EXPECT_EQ(gm->getTouch(), engine::Vec2(320, 790));
    EXPECT_EQ(pig->started, std::vector<int>{kPigGoToFeed});
    touchMoved(engine::Vec2(330, 700));  // the next 200 ms starts again
    frames(1);
    EXPECT_EQ(gm->getTouch(), engine::Vec2(320, 790));
    touchEnded(engine::Vec2(340, 650));  // the end is always handled
    frames(1);
    EXPECT_EQ(gm->getTouch(), engine::Vec2(340, 650));
}

TEST_F(ProductionTest, ATouchEndingOutsideThePastureIsRememberedButDropsNoFeed) {
    useTestPigs();
    GameManager* gm = farm();
    frames(1);
    TestPig* pig = TestPig::create(0, false);
    pig->setPosition(320, 250);
    pig->putInState(kPigWander);
    gm->addPigActor(pig);
    touchBegan(engine::Vec2(320, 320));
    frames(1);
    touchEnded(engine::Vec2(320, 250));  // below the tap area
    frames(1);
    EXPECT_EQ(gm->getTouch(), engine::Vec2(320, 250));
    EXPECT_TRUE(pig->started.empty());
}

TEST_F(ProductionTest, ThePigHouseButtonTapsOnRelease) {
    useTestPigs();
    farm();
    frames(1);
    takeMadeKinds();
    touchBegan(kPigHouse);
    frames(1);
    EXPECT_TRUE(takeMadeKinds().empty());
    touchEnded(kPigHouse);
    frames(1);
    EXPECT_EQ(takeMadeKinds(), std::vector<int>{2});
}

TEST_F(ProductionTest, OnTheFarmLayoutPigsComeOutGetFedAreShippedAndTheTruckPaysThem) {
    std::vector<int> made;
    GameParts::get().pig = [&made](int kind, bool fromTap) -> FarmActor* {
        made.push_back(kind);
        return Pigs::createOnFarm(kind, fromTap);
    };
    GameManager* gm = layoutFarm();
    // The layout ships in res/layouts: a farm without it is a fault, not a reason to skip.
    ASSERT_NE(gm, nullptr) << "the farm layout \"MainScene\" cannot be loaded";
    feed(gm, 0, 10, 0);  // production 21
    frames(20 * 60);
    ASSERT_GT(gm->getPigsNum(), 0);

    // A tap on an idle pig in the pasture: it comes to the feed, and the kinds production has
    // reached but nobody has seen yet (2 and 3) are offered as new pigs.
    engine::Node* tap = farmNode("tap");
    Pigs* idle = nullptr;
    for (FarmActor* actor : gm->getPigs()) {
        const int ai = actor->getAi();
        if ((ai == kPigWander || ai == kPigRest || ai == kPigHop) &&
            tap->getBoundingBox().containsPoint(actor->getPosition()))
            idle = dynamic_cast<Pigs*>(actor);
        if (idle) break;
    }
    ASSERT_NE(idle, nullptr);
    made.clear();
    std::set<int> nearIdleKinds;
    for (FarmActor* actor : gm->getPigs()) {
        const int ai = actor->getAi();
        if ((ai == kPigWander || ai == kPigRest || ai == kPigHop) &&
            actor->getPosition().distance(idle->getPosition()) <= 200.0f)
            nearIdleKinds.insert(actor->getKind());
    }
    touchBegan(idle->getPosition());
    touchEnded(idle->getPosition());
    frames(1);
    // Standing at the feed already, it may have started eating within the same frame.
    EXPECT_TRUE(idle->getAi() == kPigGoToFeed || idle->getAi() == kPigEat) << idle->getAi();
    // The kinds of the idle pigs in reach are discovered by the tap before the offers.
    for (int kind : nearIdleKinds) EXPECT_TRUE(gm->isPigHistory(kind)) << kind;
    for (int kind : {2, 3}) {
        const bool offered = std::count(made.begin(), made.end(), kind) >= 1;
        EXPECT_EQ(offered, nearIdleKinds.count(kind) == 0) << kind;
    }

    // Grown pigs walk into the pork house until the stock holds 30 seconds of production.
    for (int i = 0; i < 120 * 60 && !gm->isTruckReady(); ++i) frames(1);
    ASSERT_TRUE(gm->isTruckReady());
    EXPECT_GE(gm->getStockCoin(), 30 * 21);
    tapNode("track");
    frames(49);
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kTrackCount, 0), 1);
    EXPECT_GE(gm->getPigplace(), 30 * 21);
    EXPECT_EQ(gm->getCoin(), gm->getPigplace());
    EXPECT_EQ(store()->getStringForKey(gmkey::kCoin, ""), coinToString(gm->getCoin()));
}

}  // namespace
}  // namespace rulestest
