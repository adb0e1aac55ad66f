// The game manager: its stored numbers, production, the frame step, pausing, the back key
// and the popup registry, on a bare farm stepped frame by frame.
#include <algorithm>

#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/Popup/PopupBase.h"
#include "Classes/System/Alert/AlertViewManager.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/DB/DBManager.h"
#include "engine/director/Director.h"
#include "engine/events/KeyCode.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

// The same cache the manager reads and writes, so a test can prepare a save before bareFarm() and
// check afterwards what was stored.
UserDefaultCache* store() { return UserDefaultCache::getInstance(); }

// Most tests follow one pattern: fill the store if a starting state is needed, make the manager
// with bareFarm(), call it, and step frames where the effect waits for the frame step. Many
// requests (stop, back key, closing a popup, a dead actor) are just noted at the call and carried
// out in that step.
class ManagerTest : public GameTest {};

// ---------------------------------------------------------------------------------------------
// Money and stored keys
// ---------------------------------------------------------------------------------------------

TEST_F(ManagerTest, CoinsAreStoredOnEveryChangeAndNeverGoNegative) {
    GameManager* gm = bareFarm();
    // Thirty digits are far beyond a 64-bit integer, so this also pins that coins are kept exactly
    // and stored as decimal text.
    EXPECT_TRUE(gm->addCoin(Coin("123456789012345678901234567890")));
    EXPECT_EQ(store()->getStringForKey(gmkey::kCoin, ""), "123456789012345678901234567890");
    // One coin more than the balance: the change is refused as a whole and the balance stays,
    // rather than being cut to zero.
    EXPECT_FALSE(gm->addCoin(Coin("-123456789012345678901234567891")));
    EXPECT_EQ(gm->getCoin(), Coin("123456789012345678901234567890"));
    // Spending exactly the whole balance is allowed, so zero is the lowest valid amount.
    EXPECT_TRUE(gm->addCoin(-gm->getCoin()));
    EXPECT_EQ(store()->getStringForKey(gmkey::kCoin, ""), "0");
}

// The values go into the store before bareFarm(), because the manager loads them when it is made.
// The literal keys such as "pig_history_7" and "num_10" pin the names used in existing saves;
// changing how they are built would lose a player's progress.
TEST_F(ManagerTest, InitLoadsEveryStoredNumber) {
    store()->setStringForKey(gmkey::kCoin, "5000");
    store()->setStringForKey(gmkey::kStockCoin, "77");
    store()->setIntegerForKey(gmkey::kEnemyCount, 3);
    store()->setIntegerForKey(gmkey::kDogCount, 2);
    store()->setIntegerForKey(gmkey::kTutorial, 2);
    store()->setBoolForKey("pig_history_7", true);
    store()->setIntegerForKey("num_10", 4);
    store()->setIntegerForKey("rank_3", 2);
    GameManager* gm = bareFarm();
    EXPECT_EQ(gm->getCoin(), 5000);
    EXPECT_EQ(gm->getStockCoin(), 77);
    EXPECT_EQ(gm->getEnemyCount(), 3);
    EXPECT_EQ(gm->getDogCount(), 2);
    EXPECT_EQ(gm->getTutorial(), 2);
    EXPECT_TRUE(gm->isPigHistory(7));
    EXPECT_FALSE(gm->isPigHistory(8));
    EXPECT_EQ(gm->getEsaNum(10), 4);
    EXPECT_EQ(gm->getEsaRank(3), 2);
    // The test sets no value for this key; the manager itself fills it while starting.
    EXPECT_FALSE(store()->getStringForKey(gmkey::kOpen, "").empty());
}

// A text that is no number must not be lost: the balance starts at zero, and the old text is
// copied to a key of its own, where later coin changes do not overwrite it.
TEST_F(ManagerTest, UnreadableStoredCoinStartsAtZeroAndIsKept) {
    store()->setStringForKey(gmkey::kCoin, "12x4");
    GameManager* gm = bareFarm();
    EXPECT_EQ(gm->getCoin(), 0);
    EXPECT_EQ(store()->getStringForKey("coin_true_unreadable", ""), "12x4");
}

TEST_F(ManagerTest, LuckyPigsAreNeverRecorded) {
    GameManager* gm = bareFarm();
    // Two lucky kinds and two indices outside the range: the history has 50 entries, 0 to 49, so
    // -1 and 50 lie just beyond its ends. Those two calls must simply do nothing harmful.
    for (int kind : {kSilverPig, kGoldenPig, -1, 50}) gm->setPigHistory(kind);
    for (int kind : {kSilverPig, kGoldenPig}) {
        EXPECT_FALSE(gm->isPigHistory(kind));
        EXPECT_FALSE(store()->getBoolForKey(gmkey::storedKey(gmkey::kPigHistory, kind), false));
    }
    // The counterpart: an ordinary kind is recorded, so the refusals above are not due to a setter
    // that does nothing.
    gm->setPigHistory(12);
    EXPECT_TRUE(store()->getBoolForKey("pig_history_12", false));
}

// One shipment of 40 shows up in three places: the coins grow by 40, the stock falls to 0 and
// getPigplace() reports 40.
TEST_F(ManagerTest, ShippingMovesTheStockIntoCoins) {
    GameManager* gm = bareFarm();
    gm->addStockCoin(40);
    gm->UseStockCoin();
    EXPECT_EQ(gm->getCoin(), 40);
    EXPECT_EQ(gm->getStockCoin(), 0);
    EXPECT_EQ(gm->getPigplace(), 40);
    // The stored stock waits for the application to leave.
    gm->addStockCoin(9);
    // The default is "0" as well, so this holds whether the key is absent or holds zero; what it
    // rules out is that the 9 was already written.
    EXPECT_EQ(store()->getStringForKey(gmkey::kStockCoin, "0"), "0");
}

// Visits 0 to 3 fill slots 0 to 3 and visit 4 wraps round to slot 0. The stored start index then
// is 5 % 4 = 1, the slot of the oldest entry left, while the enemy count goes on to 5.
TEST_F(ManagerTest, EnemyHistoryIsARingOfFourSlots) {
    GameManager* gm = bareFarm();
    for (int visit = 0; visit < 5; ++visit) {
        // The caller passes the slot itself, so it must read the start index again before each
        // visit; addEnemyHistory moves that index on.
        int slot = store()->getIntegerForKey(gmkey::kEnemyHistoryStart, 0);
        gm->addEnemyHistory("visit" + std::to_string(visit), slot, visit % 4, 1000 + visit);
    }
    EXPECT_EQ(gm->getEnemyHistory(0), "visit4");
    EXPECT_EQ(gm->getEnemyHistoryTime(0), 1004);
    EXPECT_EQ(gm->getEnemyHistory(1), "visit1");
    EXPECT_EQ(gm->getEnemyHistoryKind(3), 3);
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kEnemyHistoryStart, -1), 1);
    EXPECT_EQ(gm->getEnemyCount(), 5);
    // A slot outside the ring gives an empty name instead of reading past the end.
    EXPECT_EQ(gm->getEnemyHistory(7), "");
}

// Using up a dog takes one from the count, 2 to 1, and stores it at once. It also clears the bone
// earned by a video, even though a dog is left.
TEST_F(ManagerTest, SubDogCountClearsTheVideoBone) {
    GameManager* gm = bareFarm();
    gm->addDogCount();
    gm->addDogCount();
    store()->setBoolForKey(gmkey::kMovieBone, true);
    gm->subDogCount();
    EXPECT_EQ(gm->getDogCount(), 1);
    EXPECT_FALSE(gm->getMovieBone());
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kDogCount, -1), 1);
}

// ---------------------------------------------------------------------------------------------
// Production
// ---------------------------------------------------------------------------------------------

struct MpsCase {
    // One farm state and the production it must give. The expected value is text because
    // production is a Coin, compared through coinToString.
    const char* what;
    int around;
    int esa0Count;
    int esa0Rank;
    const char* expected;
};

// The cases share one manager and follow each other without a fresh start, so each pass sets the
// resets, the count and the rank again. One reset adds nothing yet, two give 3 and five give 7.
TEST_F(ManagerTest, ProductionFollowsFeedsRanksAndResets) {
    const MpsCase cases[] = {
            {"fresh farm", 0, 0, 0, "1"}, {"five resets", 5, 0, 0, "7"},        {"one reset", 1, 0, 0, "1"},
            {"two resets", 2, 0, 0, "3"}, {"one unit of feed 0", 0, 1, 0, "3"},
    };
    GameManager* gm = bareFarm();
    for (const MpsCase& c : cases) {
        // The order matters: storing the number of resets does not refresh the cached production,
        // but the feed setters after it do. With this line last, a case would still see the result
        // of the one before.
        store()->setIntegerForKey(gmkey::kAround, c.around);
        gm->setEsaNum(0, c.esa0Count);
        gm->setEsaRank(0, c.esa0Rank);
        EXPECT_EQ(coinToString(gm->getMps()), c.expected) << c.what;
    }
}

TEST_F(ManagerTest, ProductionIsCachedUntilAFeedChanges) {
    GameManager* gm = bareFarm();
    EXPECT_EQ(gm->getMps(), 1);
    store()->setIntegerForKey(gmkey::kAround, 5);
    EXPECT_EQ(gm->getMps(), 1);  // cached
    // The feed count is 0 on a fresh farm, so no amount changes here. The call alone drops the
    // cached value, and the five resets stored earlier now count: 1 becomes 7.
    gm->setEsaNum(1, 0);
    EXPECT_EQ(gm->getMps(), 7);
}

// The amount is split from the highest usable kind down. A pig of kind 0 is worth 1, so in the
// first list the three of them leave 20 for two pigs of kind 3, 10 each.
TEST_F(ManagerTest, ReleaseDecompositionIsGreedyOverEligibleKinds) {
    GameManager* gm = bareFarm();
    std::vector<int> list;
    gm->nextCoin(23, list);
    EXPECT_EQ(list, (std::vector<int>{3, 3, 0, 0, 0}));
    // With kinds 1 and 4 recorded, the same 23 starts at kind 4 and needs three pigs instead of
    // five. Neither kind appeared in the first list, although kind 3 was used there with nothing
    // recorded.
    gm->setPigHistory(1);
    gm->setPigHistory(4);
    list.clear();
    gm->nextCoin(23, list);
    EXPECT_EQ(list, (std::vector<int>{4, 1, 0}));
}

TEST_F(ManagerTest, ReleaseListIsPaddedToSixtyAndShuffled) {
    GameManager* gm = bareFarm();
    // The leftover 99 shows that makeCoin replaces the list: if it appended, the size would be 61.
    std::vector<int> list{99};
    gm->makeCoin(list, 1);
    ASSERT_EQ(list.size(), 60u);
    // Counts are compared, not positions, because the list is shuffled. An amount of 1 is one pig
    // of kind 0 and 59 empty places.
    EXPECT_EQ(std::count(list.begin(), list.end(), 0), 1);
    EXPECT_EQ(std::count(list.begin(), list.end(), kNoPig), 59);
    // A negative amount yields no pigs, but the list keeps its full length of 60, one place for
    // each frame of a second.
    gm->makeCoin(list, -5);
    EXPECT_EQ(std::count(list.begin(), list.end(), kNoPig), 60);
}

// The stored tutorial value must be in place before bareFarm(), because production into the spawn
// queue depends on it.
TEST_F(ManagerTest, FinishedTutorialQueuesPigsEverySecondAndReleasesThem) {
    store()->setIntegerForKey(gmkey::kTutorial, 2);
    std::vector<int> created;
    // Replaces the factory through which the manager makes its pigs, so the test can record the
    // kinds asked for and hand back plain test actors.
    GameParts::get().pig = [&](int kind, bool) {
        created.push_back(kind);
        return TestActor::create(kind);
    };
    GameManager* gm = bareFarm();
    gm->setEsaNum(0, 30);  // production well above 60 pigs of kind 0 a second
    // One frame for the scene to start and 60 for a full second, enough for one release list of 60
    // places to be queued.
    frames(61);
    EXPECT_EQ(gm->getSpawnQueue().size() >= 60u, true);
    EXPECT_FALSE(created.empty());
    // Each pig made by the factory has to end up in the farm, with none dropped and none added
    // twice.
    EXPECT_EQ(gm->getPigsNum(), static_cast<int>(created.size()));
}

// ---------------------------------------------------------------------------------------------
// Frame step: pausing
// ---------------------------------------------------------------------------------------------

TEST_F(ManagerTest, StopThenRestartInOneFrameStillPauses) {
    GameManager* gm = bareFarm();
    frames(3);
    gm->stop();
    gm->restart();  // the pause has not happened yet: nothing to end
    EXPECT_FALSE(gm->isPaused());
    frames(1);
    EXPECT_TRUE(gm->isPaused());
    frames(5);
    EXPECT_TRUE(gm->isPaused());
    // Once the pause is in force, restart() ends it at once, without a frame, and leaves no
    // request behind.
    gm->restart();
    EXPECT_FALSE(gm->isPaused());
    EXPECT_FALSE(gm->isStopRequested());
}

// The boost ends at a frame number, not at a time of day, so it lasts through a pause only because
// the counter stands still. The pause here is longer than a whole boost, which would have used it
// up otherwise.
TEST_F(ManagerTest, PausedFarmFreezesItsCountersAndBoost) {
    GameManager* gm = bareFarm();
    frames(10);
    gm->shareBoost();
    const int end = gm->getData().boostEndFrame;
    EXPECT_EQ(end, gm->getFrameAllCounter() + kBoostFrames);
    gm->stop();
    frames(1);
    // Read after the frame that carries out the stop; read earlier, the values could still move by
    // that one step.
    const int all = gm->getFrameAllCounter();
    const int second = gm->getFrameCounter();
    frames(kBoostFrames + 10);
    EXPECT_EQ(gm->getFrameAllCounter(), all);
    EXPECT_EQ(gm->getFrameCounter(), second);
    EXPECT_TRUE(gm->isNowBoost());
    gm->restart();
    // Exactly the steps the boost had left when the pause began. It is still on after them and off
    // one step later, so no paused frame was charged to it.
    frames(end - all);  // the step that reaches the end frame ends it
    EXPECT_TRUE(gm->isNowBoost());
    frames(1);
    EXPECT_FALSE(gm->isNowBoost());
}

// Pigs and enemies are kept in separate lists, and both must be told. The pause reaches them in
// the frame step, the restart directly in the call, and each exactly once.
TEST_F(ManagerTest, PauseAndRestartReachEveryActor) {
    GameManager* gm = bareFarm();
    TestActor* pig = TestActor::create(0);
    TestActor* enemy = TestActor::create(1);
    gm->addPigActor(pig);
    gm->addEnemyActor(enemy);
    gm->stop();
    frames(1);
    EXPECT_EQ(pig->pauses, 1);
    EXPECT_EQ(enemy->pauses, 1);
    gm->restart();
    EXPECT_EQ(pig->resumes, 1);
    EXPECT_EQ(enemy->resumes, 1);
}

// The total counter runs on while the other one starts again at 60: 125 steps are two full seconds
// and five frames, and the two must still agree.
TEST_F(ManagerTest, FrameCounterWrapsEverySecond) {
    GameManager* gm = bareFarm();
    frames(1);  // the scene starts
    const int start = gm->getFrameAllCounter();
    frames(125);
    EXPECT_EQ(gm->getFrameAllCounter(), start + 125);
    EXPECT_EQ(gm->getFrameCounter(), gm->getFrameAllCounter() % 60);
}

// ---------------------------------------------------------------------------------------------
// Actors
// ---------------------------------------------------------------------------------------------

TEST_F(ManagerTest, DeadActorsLeaveAndTheRestKeepTheirOrder) {
    GameManager* gm = bareFarm();
    TestActor* pigs[3];
    for (int i = 0; i < 3; ++i) {
        pigs[i] = TestActor::create(i);
        gm->addPigActor(pigs[i]);
    }
    TestActor* enemy = TestActor::create(0);
    gm->addEnemyActor(enemy);
    frames(1);
    EXPECT_EQ(TestActor::alive, 4);
    pigs[1]->setDie(true);
    enemy->setDie(true);
    frames(2);
    ASSERT_EQ(gm->getPigsNum(), 2);
    EXPECT_EQ(gm->getPigs().at(0), pigs[0]);
    EXPECT_EQ(gm->getPigs().at(1), pigs[2]);
    EXPECT_FALSE(gm->isEnemy());
    // Counts living objects, so the dead actors were freed and not merely unlisted. pigs[1] and
    // enemy point to destroyed objects from here on and must not be used.
    EXPECT_EQ(TestActor::alive, 2);
    EXPECT_EQ(pigs[0]->getParent(), gm->getPigLayer());
}

// The drawing order follows the actor's lower edge, its y less half its height. The high one gives
// 1136 - 750 = 386 and the low one 1136 - 175 = 961. Pigs and enemies share this one scale, so
// either can stand in front.
TEST_F(ManagerTest, LowerActorsAreDrawnInFront) {
    GameManager* gm = bareFarm();
    TestActor* high = TestActor::create(0, 800, 100);
    TestActor* low = TestActor::create(0, 200, 50);
    gm->addPigActor(high);
    gm->addEnemyActor(low);
    gm->zsort();
    EXPECT_EQ(high->getLocalZOrder(), static_cast<int>(1136 - (800 - 50)));
    EXPECT_EQ(low->getLocalZOrder(), static_cast<int>(1136 - (200 - 25)));
    EXPECT_GT(low->getLocalZOrder(), high->getLocalZOrder());
}

TEST_F(ManagerTest, EatingTakesEveryPigNotAlreadyEaten) {
    GameManager* gm = bareFarm();
    // With no pigs on the farm the haul is zero.
    EXPECT_EQ(gm->eatEnemyPig(0), 0);
    TestActor* a = TestActor::create(2);
    TestActor* b = TestActor::create(3);
    // Marked as eaten beforehand, so its value must be left out; otherwise one pig could be paid
    // for twice.
    b->startAi(kPigEaten);
    gm->addPigActor(a);
    gm->addPigActor(b);
    EXPECT_EQ(gm->eatEnemyPig(0), moneyKindTable[2]);
    // The pig just taken gets the same mark, which keeps it out of a later call.
    EXPECT_EQ(a->getAi(), kPigEaten);
}

// ---------------------------------------------------------------------------------------------
// Back key and popups
// ---------------------------------------------------------------------------------------------

TEST_F(ManagerTest, BackKeyClosesOnlyTheTopmostPopup) {
    GameManager* gm = bareFarm();
    frames(1);
    gm->setPopup(CountedNode::create("first"), true);
    gm->setPopup(CountedNode::create("second"), true);
    gm->setBackKeyReleasedRequest(true);
    frames(1);
    ASSERT_EQ(gm->getPopupLayer()->getChildrenCount(), 1u);
    EXPECT_EQ(gm->getPopupLayer()->getChildren().front()->getName(), "first");
    EXPECT_EQ(recorder->count("showAlert"), 0u);
}

// The tag keeps the popup open although it is the topmost one and the back key was requested.
TEST_F(ManagerTest, BackKeyLeavesAnUnclosablePopupOpen) {
    GameManager* gm = bareFarm();
    frames(1);
    engine::Node* demo = CountedNode::create("kouhaidemo");
    demo->setTag(kUnclosableTag);
    gm->setPopup(demo, true);
    gm->setBackKeyReleasedRequest(true);
    frames(1);
    EXPECT_EQ(gm->getPopupLayer()->getChildrenCount(), 1u);
}

TEST_F(ManagerTest, BackKeyWithoutPopupsAsksToQuit) {
    GameManager* gm = bareFarm();
    frames(1);
    gm->setBackKeyReleasedRequest(true);
    frames(1);
    // The step that handles the request also clears it, so one press cannot open a second question
    // in the next frame.
    EXPECT_FALSE(gm->getBackKeyReleasedRequest());
    auto alerts = recorder->callsTo("showAlert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(host::toString(alerts[0].args[0]), "\"アプリを終了しますか？\"");
    EXPECT_EQ(host::toString(alerts[0].args[2]), "\"いいえ\"");
    EXPECT_EQ(host::toString(alerts[0].args[3]), "\"はい\"");
    // The alert's id, its sixth argument, links the player's answer to the question. std::get
    // throws if the argument has another type.
    const int id = std::get<int32_t>(alerts[0].args[5]);

    // "いいえ" (button 1) keeps the game running; "はい" (button 0) of a second alert ends it.
    AlertViewManager::getInstance()->onClickCallback(AlertViewManager::BUTTON_2, id);
    frames(1);
    EXPECT_FALSE(engine::Director::getInstance()->isEnding());
    // The first request was used up, so a second press is needed, and it opens an alert with an id
    // of its own.
    gm->setBackKeyReleasedRequest(true);
    frames(1);
    alerts = recorder->callsTo("showAlert");
    ASSERT_EQ(alerts.size(), 2u);
    AlertViewManager::getInstance()->onClickCallback(AlertViewManager::BUTTON_1, std::get<int32_t>(alerts[1].args[5]));
    // Checked without a frame in between: the answer itself ends the director.
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
}

// The flag is set by the step that handles the request and dropped by the next one, so other code
// has one frame to see that the key was released.
TEST_F(ManagerTest, BackKeyReleasedIsTrueOnlyDuringTheStepThatHandledIt) {
    GameManager* gm = bareFarm();
    frames(1);
    gm->setPopup(CountedNode::create("p"), true);
    gm->setBackKeyReleasedRequest(true);
    frames(1);
    EXPECT_TRUE(gm->getBackKeyReleased());
    frames(1);
    EXPECT_FALSE(gm->getBackKeyReleased());
}

// A popup whose button handler closes it: it must survive until the next frame step.
class SelfClosingPopup : public PopupBase {
public:
    // The new popup is handed to the autorelease pool, so the caller owns nothing. The popup layer
    // has to take hold of it before the pool is emptied.
    static SelfClosingPopup* create() {
        auto* popup = new SelfClosingPopup();
        popup->init();
        popup->autorelease();
        return popup;
    }
    std::string getClassName() const override { return "SelfClosingPopup"; }
    ~SelfClosingPopup() override { ++destroyed; }
    void onButton() {
        GameManager::getInstance()->removeNode(this);
        // Still alive here: the handler may go on touching its own members.
        touchedAfterClose = getName().size() + 1;
    }
    // Zero until the handler has run. The popup has no name, so the handler stores 0 + 1 = 1,
    // which proves it got past removeNode.
    size_t touchedAfterClose = 0;
    // Counted in the class because a destroyed popup cannot be asked. The count outlives a test,
    // so it is reset before use.
    static int destroyed;
};
int SelfClosingPopup::destroyed = 0;

// Closing has two stages. The popup leaves the layer at once, so it no longer counts as open, but
// it waits in the pending list. The next frame step releases it, when its button handler has long
// returned.
TEST_F(ManagerTest, ClosedPopupLivesUntilTheNextFrameStep) {
    GameManager* gm = bareFarm();
    frames(1);
    SelfClosingPopup::destroyed = 0;
    SelfClosingPopup* popup = SelfClosingPopup::create();
    gm->setPopup(popup, true);
    EXPECT_EQ(popupClassName(gm->getPopupLayer()->getChildren().front()), "SelfClosingPopup");
    popup->onButton();
    EXPECT_EQ(popup->touchedAfterClose, 1u);
    EXPECT_EQ(gm->getPopupLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(gm->getPendingReleaseCount(), 1u);
    EXPECT_EQ(SelfClosingPopup::destroyed, 0);
    frames(1);
    EXPECT_EQ(gm->getPendingReleaseCount(), 0u);
    EXPECT_EQ(SelfClosingPopup::destroyed, 1);
}

// getMenu() names the current tab: "home" when none is set, otherwise the name of the node passed
// to setAd().
TEST_F(ManagerTest, PopupSoundUnlessSilentAndTabName) {
    GameManager* gm = bareFarm();
    EXPECT_EQ(gm->getMenu(), "home");
    engine::Node* tab = CountedNode::create("esa");
    gm->setAd(tab);
    EXPECT_EQ(gm->getMenu(), "esa");
    EXPECT_FLOAT_EQ(gm->getBlend(), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Sign-up and first frame
// ---------------------------------------------------------------------------------------------

TEST_F(ManagerTest, FirstRunQueuesTheSignUpAndStoresTheIdOnSuccess) {
    recorder->answer("createUserId", std::string("user-1"));
    engine::Scene* scene = engine::Scene::create();
    DBManager* db = DBManager::create();
    // The scene takes hold of the database node, which keeps it alive while commands wait in its
    // queue.
    scene->addChild(db);
    GameManager* gm = bareFarm();
    bool called = false;
    // The sign-up is queued, not sent: the callback has not run yet, and the command can be
    // inspected in the queue.
    gm->loginMain([&] { called = true; });
    ASSERT_EQ(db->getQueue().size(), 1u);
    const DBCommand& command = db->getQueue().front();
    EXPECT_EQ(command.script, "signup.js");
    EXPECT_EQ(command.kind, 1);
    EXPECT_TRUE(command.appendTime);
    EXPECT_FALSE(command.quiet);
    EXPECT_TRUE(command.retryOnly);
    // One search for several fields in a row pins their order and quoting as well as their values.
    // The numbers travel as strings.
    EXPECT_NE(command.params.find("\"userId\":\"user-1\",\"os\":\"android\",\"mps\":\"1\",\"point\":\"1\""),
              std::string::npos);
    EXPECT_NE(command.params.find("\"game_type\":\"8\",\"name\":\"\",\"comment\":\"\""), std::string::npos);
    // Plays the server's part by calling the success handler by hand. That handler stores the id
    // and then lets the waiting login go on.
    command.success("{}");
    EXPECT_TRUE(called);
    EXPECT_EQ(store()->getStringForKey(gmkey::kLoginUserId, ""), "user-1");
    // A player with an id signs up no more.
    gm->loginMain([] {});
    // The first command is still in the queue because nothing has taken it out, so an unchanged
    // size of 1 means no second sign-up was added.
    EXPECT_EQ(db->getQueue().size(), 1u);
}

// Kind 0 is not recorded when the manager is made but by its first frames. Two frames are run and
// one "start" event is expected, so the event must not be sent again with each step.
TEST_F(ManagerTest, FirstFrameDiscoversKindZeroAndSendsStart) {
    GameManager* gm = bareFarm();
    EXPECT_FALSE(gm->isPigHistory(0));
    frames(2);
    EXPECT_TRUE(gm->isPigHistory(0));
    int starts = 0;
    for (const auto& call : recorder->callsTo("sendEvent"))
        if (host::toString(call.args[0]) == "\"start\"") ++starts;
    EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace gametest
