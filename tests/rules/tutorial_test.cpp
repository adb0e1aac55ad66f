// The tutorial: both phases step by step with their hints, hands, step events and bonus
// alerts, the events raised elsewhere (pig-house taps, the first pig shipped, the truck's
// ride, the feed purchase), the hint popup itself, and a whole tutorial played through on a
// fresh farm until production runs.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/Pigs/Pigs.h"
#include "Classes/Popup/PopupTutorial.h"
#include "Classes/System/Alert/AlertViewManager.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/director/Director.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "tests/rules/support/RulesFixture.h"
#include "tests/support/GameSound.h"

namespace rulestest {
namespace {

UserDefaultCache* store() { return UserDefaultCache::getInstance(); }

std::string hintName(int step) { return "tutorial_popup" + std::to_string(step); }

class TutorialTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        // The shipped layouts, straight from the source tree.
        engine::loader::LayoutLoader::addSearchDirectory(
                (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "res" / "layouts").string());
        PopupTutorial::registerFactory();
    }
    void TearDown() override {
        RulesTest::TearDown();
        sound.stop();
    }

    // Every sound effect on the null device; the effects started are read back as
    // "name@volume".
    void startSound() { sound.start(dataDir + "/content", false); }
    // The effects heard since the last call.
    std::vector<std::string> takeHeard() {
        std::vector<std::string> taken;
        for (const testsupport::HeardSound& heard : sound.take()) taken.push_back(heard.text());
        return taken;
    }
    testsupport::GameSound sound;

    PopupTutorial* hint(int step) const {
        engine::Node* layer = manager ? manager->getPopupLayer() : nullptr;
        return layer ? dynamic_cast<PopupTutorial*>(layer->getChildByName(hintName(step))) : nullptr;
    }
    // The open hints, by step, in the order they were added.
    std::vector<int> openHints() const {
        std::vector<int> steps;
        for (engine::Node* child : manager->getPopupLayer()->getChildren())
            if (auto* popup = dynamic_cast<PopupTutorial*>(child)) steps.push_back(popup->getStep());
        return steps;
    }

    // A touch on the hint's stamp, as the player closes it; the frame that delivers it runs.
    void closeHint(int step) {
        PopupTutorial* popup = hint(step);
        ASSERT_NE(popup, nullptr) << "hint " << step << " is not open";
        engine::Node* stamp =
                popup->getChildByName("popup")->getChildByName("tutorial_window")->getChildByName("tutorial_stamp");
        ASSERT_NE(stamp, nullptr);
        const engine::Size size = stamp->getContentSize();
        const engine::Vec2 centre = stamp->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
        engine::Director::getInstance()->dispatchTouchBegan(0, centre);
        engine::Director::getInstance()->dispatchTouchEnded(0, centre);
        frames(1);
        ASSERT_EQ(hint(step), nullptr) << "hint " << step << " did not close";
    }

    // The tutorial's step events ("tutorial_%d_%d") sent so far, in order.
    std::vector<std::string> stepEvents() const {
        std::vector<std::string> names;
        for (const auto& call : recorder->callsTo("sendEvent")) {
            const std::string name = host::toString(call.args[0]);
            if (name.rfind("\"tutorial_", 0) == 0 && name.find("end") == std::string::npos)
                names.push_back(name.substr(1, name.size() - 2));
        }
        return names;
    }
    // The flag the event `name` was sent with; empty when it was not sent.
    std::string eventFlag(const std::string& name) const {
        for (const auto& call : recorder->callsTo("sendEvent"))
            if (host::toString(call.args[0]) == "\"" + name + "\"") return host::toString(call.args[1]);
        return "";
    }

    struct Alert {
        std::string title, message, button;
        int id = -1;
    };
    std::vector<Alert> alerts() const {
        std::vector<Alert> shown;
        for (const auto& call : recorder->callsTo("showAlert")) {
            Alert alert;
            alert.title = std::get<std::string>(call.args[0]);
            alert.message = std::get<std::string>(call.args[1]);
            alert.button = std::get<std::string>(call.args[3]);
            alert.id = std::get<int32_t>(call.args[5]);
            shown.push_back(alert);
        }
        return shown;
    }

    // The hand among `parent`'s children, or null.
    static engine::Node* handOf(engine::Node* parent) { return parent ? parent->getChildByName("hand") : nullptr; }

    // What the feed popup does after a purchase during phase 1: hint 10, one step on.
    void feedBought() {
        PopupTutorial* bought = PopupTutorial::create();
        ASSERT_NE(bought, nullptr);
        bought->Setting(10);
        bought->setName(hintName(10));
        manager->setPopup(bought, false);
        manager->addSubTutorial();
    }

    // Phase 0 up to step 4: the first four hints read and closed, the hand on the pig house.
    void toStep4() {
        frames(1);
        for (int step = 0; step < 4; ++step) closeHint(step);
        ASSERT_EQ(manager->getSubTutorial(), 4);
    }
    // Up to step 6: the pig house tapped with hint 3 closed, hint 4 read, a pig with the hand.
    void toStep6() {
        toStep4();
        tapNode("pighouse");
        closeHint(4);
        ASSERT_EQ(manager->getSubTutorial(), 6);
    }
    // Up to the middle bonus alert (step 10).
    void toMiddleBonus() {
        toStep6();
        closeHint(5);
        manager->tutorialPigEnd();
        closeHint(6);
        closeHint(7);
        tapNode("track");
        frames(180);
        closeHint(8);
        ASSERT_EQ(manager->getSubTutorial(), 10);
    }
};

// ---------------------------------------------------------------------------------------------
// Phase 0
// ---------------------------------------------------------------------------------------------

TEST_F(TutorialTest, TheFirstHintsOpenOneAfterAnotherWhenTheLastCloses) {
    GameManager* gm = farm(0);
    EXPECT_EQ(gm->getSubTutorial(), 0);
    frames(1);
    EXPECT_EQ(openHints(), std::vector<int>{0});
    EXPECT_EQ(gm->getSubTutorial(), 1);
    EXPECT_EQ(hint(0)->getClassName(), "PopupTutorial");
    // While hint 0 is open the flow waits.
    frames(30);
    EXPECT_EQ(openHints(), std::vector<int>{0});
    EXPECT_EQ(gm->getSubTutorial(), 1);

    for (int step = 0; step < 3; ++step) {
        closeHint(step);
        EXPECT_EQ(openHints(), std::vector<int>{step + 1});
        EXPECT_EQ(gm->getSubTutorial(), step + 2);
    }
    // Hint 3 comes with the hand on the pig house, on the farm: its fingertip (the test hand
    // has no picture, so its tip is its position) a little above the house's middle, on the
    // picture and not over the sky above the house's 160-high box.
    engine::Node* hand = handOf(farmRoot);
    ASSERT_NE(hand, nullptr);
    EXPECT_FLOAT_EQ(hand->getPositionX(), kPigHouse.x);
    EXPECT_FLOAT_EQ(hand->getPositionY(), kPigHouse.y + 20.0f);
    EXPECT_EQ(stepEvents(), (std::vector<std::string>{"tutorial_0_0", "tutorial_0_1", "tutorial_0_2", "tutorial_0_3"}));
    // Step 4 waits for a pig-house tap, not for a hint.
    frames(60);
    EXPECT_EQ(gm->getSubTutorial(), 4);
    EXPECT_EQ(stepEvents().size(), 4u);
}

TEST_F(TutorialTest, APigHouseTapWithHint3OpenMakesAPigButDoesNotAdvance) {
    useTestPigs();
    GameManager* gm = farm(0);
    frames(1);
    for (int step = 0; step < 3; ++step) closeHint(step);
    ASSERT_EQ(gm->getSubTutorial(), 4);
    ASSERT_NE(hint(3), nullptr);

    tapNode("pighouse");
    EXPECT_EQ(takeMadeKinds(), std::vector<int>{0});
    EXPECT_EQ(gm->getSubTutorial(), 4);
    EXPECT_EQ(openHints(), std::vector<int>{3});

    closeHint(3);
    EXPECT_EQ(gm->getSubTutorial(), 4);  // closing hint 3 alone does nothing
    tapNode("pighouse");
    EXPECT_EQ(takeMadeKinds(), std::vector<int>{0});
    EXPECT_EQ(openHints(), std::vector<int>{4});
    EXPECT_EQ(gm->getSubTutorial(), 5);
    EXPECT_EQ(stepEvents().back(), "tutorial_0_4");

    // Hint 5: the farm's hand goes, the newest pig gets one that follows it.
    closeHint(4);
    EXPECT_EQ(handOf(farmRoot), nullptr);
    EXPECT_EQ(openHints(), std::vector<int>{5});
    EXPECT_EQ(gm->getSubTutorial(), 6);
    EXPECT_EQ(stepEvents().back(), "tutorial_0_5");
    std::vector<TestPig*> pigs = testPigs();
    ASSERT_EQ(pigs.size(), 2u);
    EXPECT_EQ(handOf(pigs[0]), nullptr);
    engine::Node* hand = handOf(pigs[1]);
    ASSERT_NE(hand, nullptr);
    EXPECT_FLOAT_EQ(hand->getPositionX(), 40.0f);
    EXPECT_FLOAT_EQ(hand->getPositionY(), 60.0f);  // on the pig's head, not over its middle

    // Later taps only make pigs.
    tapNode("pighouse");
    EXPECT_EQ(takeMadeKinds(), std::vector<int>{0});
    EXPECT_EQ(gm->getSubTutorial(), 6);
    EXPECT_EQ(stepEvents().size(), 6u);
}

TEST_F(TutorialTest, OnlyTheFirstPigToShipAtStep6AdvancesTheFlow) {
    useTestPigs();
    GameManager* gm = farm(0);
    toStep4();
    // Before step 6 a shipped pig does nothing.
    gm->tutorialPigEnd();
    EXPECT_EQ(gm->getSubTutorial(), 4);
    EXPECT_EQ(openHints(), std::vector<int>{});

    tapNode("pighouse");
    closeHint(4);
    ASSERT_EQ(gm->getSubTutorial(), 6);
    const size_t events = stepEvents().size();
    frames(120);  // step 6 waits for the pig, whatever the hints do
    EXPECT_EQ(gm->getSubTutorial(), 6);

    gm->tutorialPigEnd();
    EXPECT_EQ(gm->getSubTutorial(), 7);
    EXPECT_EQ(openHints(), (std::vector<int>{5, 6}));
    EXPECT_EQ(stepEvents().size(), events);  // this step sends no event
    gm->tutorialPigEnd();
    gm->tutorialPigEnd();
    EXPECT_EQ(gm->getSubTutorial(), 7);
    EXPECT_EQ(openHints(), (std::vector<int>{5, 6}));
}

TEST_F(TutorialTest, TheTrucksRideEndsPhase0WithTheMiddleBonus) {
    useTestPigs();
    GameManager* gm = farm(0);
    toStep6();
    closeHint(5);
    gm->tutorialPigEnd();
    // Hint 7 waits for hint 6 and brings the hand over the truck.
    frames(10);
    EXPECT_EQ(gm->getSubTutorial(), 7);
    EXPECT_EQ(handOf(farmRoot), nullptr);
    closeHint(6);
    EXPECT_EQ(gm->getSubTutorial(), 8);
    EXPECT_EQ(openHints(), std::vector<int>{7});
    engine::Node* hand = handOf(farmRoot);
    ASSERT_NE(hand, nullptr);
    EXPECT_FLOAT_EQ(hand->getPositionX(), kTruck.x);
    EXPECT_FLOAT_EQ(hand->getPositionY(), kTruck.y + 20.0f);
    EXPECT_EQ(stepEvents().back(), "tutorial_0_7");

    // Touching the truck takes the hand away; hint 8 opens when the ride is over.
    closeHint(7);
    tapNode("track");
    EXPECT_EQ(handOf(farmRoot), nullptr);
    EXPECT_EQ(gm->getSubTutorial(), 8);
    frames(60);
    EXPECT_EQ(openHints(), std::vector<int>{});  // still driving
    frames(120);
    EXPECT_EQ(openHints(), std::vector<int>{8});
    EXPECT_EQ(gm->getSubTutorial(), 9);
    EXPECT_EQ(stepEvents().back(), "tutorial_0_8");

    // Hint 8 read: the middle bonus.
    EXPECT_TRUE(alerts().empty());
    closeHint(8);
    EXPECT_EQ(gm->getSubTutorial(), 10);
    EXPECT_EQ(eventFlag("tutorial_middle_end"), "false");
    std::vector<Alert> shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, localized("チュートリアル中間ボーナス"));
    EXPECT_EQ(shown[0].message, localized("1000円ゲット！"));
    EXPECT_EQ(shown[0].button, "GET");
    frames(120);  // the flow waits for the alert
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_EQ(gm->getCoin(), Coin(0));

    const Coin before = gm->getCoin();
    AlertViewManager::getInstance()->onClickCallback(AlertViewManager::BUTTON_1, shown[0].id);
    EXPECT_EQ(gm->getCoin(), before + 1000);
    EXPECT_EQ(gm->getTutorial(), 1);
    EXPECT_EQ(gm->getSubTutorial(), 0);
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kTutorial, -1), 1);
    frames(1);
    EXPECT_EQ(openHints(), std::vector<int>{9});
    EXPECT_EQ(stepEvents().back(), "tutorial_1_0");
}

// The truck sent off while hint 5 is still read: the hand of step 7 comes while it drives, and
// the ride's end finishes the step. The hand must not stay behind where the truck was.
TEST_F(TutorialTest, ARideBegunBeforeTheTrucksHandTakesTheHandAwayWhenItEnds) {
    useTestPigs();
    GameManager* gm = farm(0);
    toStep6();
    closeHint(5);
    tapNode("track");
    gm->tutorialPigEnd();
    closeHint(6);
    EXPECT_EQ(gm->getSubTutorial(), 8);
    ASSERT_NE(handOf(farmRoot), nullptr);
    frames(180);
    EXPECT_EQ(gm->getSubTutorial(), 9);
    EXPECT_EQ(handOf(farmRoot), nullptr) << "a hand stays on the farm after the truck's step";
}

TEST_F(TutorialTest, ABonusAlertClosedAnyOtherWayPaysNothingAndTheNextStartRepeatsThePhase) {
    useTestPigs();
    struct Case {
        int phase;
        int waitingStep;
    };
    for (const Case c : {Case{0, 10}, Case{1, 4}}) {
        GameManager* gm = farm(c.phase);
        if (c.phase == 0) {
            toMiddleBonus();
        } else {
            frames(1);
            closeHint(9);
            feedBought();
            closeHint(10);
            closeHint(11);
        }
        ASSERT_FALSE(alerts().empty());
        const Alert alert = alerts().back();
        AlertViewManager::getInstance()->onClickCallback(AlertViewManager::BUTTON_2, alert.id);
        frames(60);
        EXPECT_EQ(gm->getCoin(), Coin(0)) << c.phase;
        EXPECT_EQ(gm->getTutorial(), c.phase);
        EXPECT_EQ(gm->getSubTutorial(), c.waitingStep);
        EXPECT_EQ(store()->getIntegerForKey(gmkey::kTutorial, -1), c.phase);

        // The next start begins the phase again from its first step.
        engine::Director::reset();
        manager.reset();
        recorder->clear();
        gm = farm(store()->getIntegerForKey(gmkey::kTutorial, -1));
        EXPECT_EQ(gm->getSubTutorial(), 0);
        frames(1);
        EXPECT_EQ(openHints(), std::vector<int>{c.phase == 0 ? 0 : 9});
        EXPECT_EQ(stepEvents(), std::vector<std::string>{c.phase == 0 ? "tutorial_0_0" : "tutorial_1_0"});
        engine::Director::reset();
        manager.reset();
        recorder->clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Phase 1
// ---------------------------------------------------------------------------------------------

TEST_F(TutorialTest, Phase1WaitsForAFeedAndEndsWithTheFinalBonus) {
    GameManager* gm = farm(1);
    frames(1);
    EXPECT_EQ(openHints(), std::vector<int>{9});
    EXPECT_EQ(gm->getSubTutorial(), 1);
    EXPECT_EQ(stepEvents(), std::vector<std::string>{"tutorial_1_0"});
    closeHint(9);
    frames(120);  // step 1 waits for a purchase
    EXPECT_EQ(gm->getSubTutorial(), 1);
    EXPECT_EQ(openHints(), std::vector<int>{});

    feedBought();
    frames(30);
    EXPECT_EQ(gm->getSubTutorial(), 2);
    EXPECT_EQ(openHints(), std::vector<int>{10});

    closeHint(10);
    EXPECT_EQ(openHints(), std::vector<int>{11});
    EXPECT_EQ(gm->getSubTutorial(), 3);
    EXPECT_EQ(stepEvents().back(), "tutorial_1_2");
    EXPECT_TRUE(alerts().empty());

    closeHint(11);
    EXPECT_EQ(gm->getSubTutorial(), 4);
    EXPECT_EQ(eventFlag("tutorial_end"), "true");
    std::vector<Alert> shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, localized("チュートリアル完了ボーナス"));
    EXPECT_EQ(shown[0].message, localized("2000円ゲット！"));
    EXPECT_EQ(shown[0].button, localized("GET"));
    frames(60);
    EXPECT_EQ(alerts().size(), 1u);

    AlertViewManager::getInstance()->onClickCallback(AlertViewManager::BUTTON_1, shown[0].id);
    EXPECT_EQ(gm->getCoin(), Coin(2000));
    EXPECT_EQ(gm->getTutorial(), kTutorialFinished);
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kTutorial, -1), kTutorialFinished);
    const size_t events = stepEvents().size();
    frames(120);
    EXPECT_EQ(stepEvents().size(), events);
    EXPECT_EQ(openHints(), std::vector<int>{});
}

TEST_F(TutorialTest, EveryHintOpensWithThePopupSoundAndEachBonusWithTheNewfaceSound) {
    startSound();
    GameManager* gm = farm(1);
    frames(1);
    ASSERT_EQ(openHints(), std::vector<int>{9});
    EXPECT_EQ(takeHeard(), std::vector<std::string>{"popup@1.0"});
    closeHint(9);
    feedBought();
    takeHeard();
    closeHint(10);
    ASSERT_EQ(openHints(), std::vector<int>{11});
    std::vector<std::string> sounds = takeHeard();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "popup@1.0"), sounds.end());
    closeHint(11);
    ASSERT_EQ(gm->getSubTutorial(), 4);
    sounds = takeHeard();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "newface@1.0"), sounds.end());
    EXPECT_EQ(std::find(sounds.begin(), sounds.end(), "popup@1.0"), sounds.end());
}

TEST_F(TutorialTest, DuringTheTutorialNothingComesOnItsOwn) {
    // A farm with feeds, an hour and more away, videos available: after the tutorial this
    // would bring pigs every second, enemies, lucky pigs and an away bonus.
    useTestPigs();
    std::vector<int> enemies;
    GameParts::get().enemy = [&enemies](int kind) -> FarmActor* {
        enemies.push_back(kind);
        return TestPig::create(0, false);
    };
    recorder->answer("isMovie", true);
    store()->setIntegerForKey(gmkey::storedKey(gmkey::kEsaNum, 0), 100);
    store()->setIntegerForKey(gmkey::kBackgroundTime, static_cast<int>(kMorning) - 7200);
    for (int phase : {0, 1}) {
        GameManager* gm = farm(phase);
        ASSERT_GT(gm->getMps(), Coin(0));
        frames(kEnemyIntervalFrames + 120);
        EXPECT_EQ(takeMadeKinds(), std::vector<int>{}) << phase;
        EXPECT_TRUE(enemies.empty()) << phase;
        EXPECT_TRUE(gm->getSpawnQueue().empty()) << phase;
        EXPECT_TRUE(gm->getAwayBonusOffers().empty()) << phase;
        engine::Director::reset();
        manager.reset();
    }
}

// ---------------------------------------------------------------------------------------------
// Hands and the hint popup
// ---------------------------------------------------------------------------------------------

TEST_F(TutorialTest, AHandBobsOverWhatItPointsAtAndIsNeverDoubled) {
    useTestPigs();
    GameManager* gm = farm();
    engine::Node* house = farmNode("pighouse");
    gm->drawHand(house);
    gm->drawHand(house);
    gm->drawHand(farmNode("track"));  // same parent: the farm already shows a hand
    int hands = 0;
    for (engine::Node* child : farmRoot->getChildren()) hands += child->getName() == "hand";
    EXPECT_EQ(hands, 1);
    engine::Node* hand = handOf(farmRoot);
    ASSERT_NE(hand, nullptr);
    EXPECT_FLOAT_EQ(hand->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(hand->getAnchorPoint().y, 0.5f);
    const float y = hand->getPositionY();
    frames(30);
    EXPECT_NEAR(hand->getPositionY(), y + 30.0f, 1.5f);
    frames(30);
    EXPECT_NEAR(hand->getPositionY(), y, 1.5f);

    gm->createPigs(0, true);
    FarmActor* pig = gm->getPigs().back();
    gm->drawPigHand(pig);
    gm->drawPigHand(pig);
    EXPECT_EQ(pig->getChildrenCount(), 1u);
    gm->drawHand(nullptr);
    gm->drawPigHand(nullptr);
}

TEST_F(TutorialTest, AHintShowsItsStepAndClosesOnlyThroughItsStamp) {
    GameManager* gm = farm();
    PopupTutorial* popup = PopupTutorial::create();
    ASSERT_NE(popup, nullptr);
    popup->Setting(3);
    gm->setPopup(popup, false);
    engine::Node* window = popup->getChildByName("popup")->getChildByName("tutorial_window");
    ASSERT_NE(window, nullptr);
    auto* text = dynamic_cast<engine::ui::Text*>(window->getChildByName("tutorial_text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), localized(tutorialTable[3].text));
    auto* master = dynamic_cast<engine::Sprite*>(window->getChildByName("tutorial_master"));
    ASSERT_NE(master, nullptr);
    EXPECT_TRUE(master->getTextureFile() == tutorialTable[3].image ||
                logged(std::string("no picture \"") + tutorialTable[3].image + "\""));
    engine::Node* stamp = window->getChildByName("tutorial_stamp");
    ASSERT_NE(stamp, nullptr);
    EXPECT_TRUE(stamp->isVisible());
    EXPECT_NE(stamp->getActionByTag(engine::ui::Widget::kScaleAnimeTag), nullptr);

    // A touch on the hint's window, away from the stamp, keeps it open.
    const engine::Vec2 inside = window->convertToWorldSpace(engine::Vec2(60, 230));
    engine::Director::getInstance()->dispatchTouchBegan(0, inside);
    engine::Director::getInstance()->dispatchTouchEnded(0, inside);
    frames(1);
    ASSERT_EQ(popup->getParent(), gm->getPopupLayer());

    popup->setName(hintName(3));
    closeHint(3);
    EXPECT_EQ(gm->getPendingReleaseCount(), 0u);  // released at the next frame step
}

TEST_F(TutorialTest, AHintOfAStepOutOfRangeShowsTheFirstAndSaysSo) {
    farm();
    PopupTutorial* popup = PopupTutorial::create();
    ASSERT_NE(popup, nullptr);
    popup->Setting(12);
    EXPECT_EQ(popup->getStep(), 0);
    EXPECT_TRUE(logged("no hint 12"));
    popup->Setting(-1);
    EXPECT_EQ(popup->getStep(), 0);
}

// ---------------------------------------------------------------------------------------------
// A whole tutorial
// ---------------------------------------------------------------------------------------------

// A fresh farm with the real pigs and hints, played by a scripted player who reads every
// hint, taps what the hand points at, feeds the pig until it ships, buys the first feed and
// takes both bonuses; production runs afterwards.
TEST_F(TutorialTest, AScriptedPlayerFinishesTheTutorialAndProductionStarts) {
    Pigs::registerFactory();
    GameManager* gm = farm(0);
    ASSERT_EQ(gm->getTutorial(), 0);
    size_t alertsTaken = 0;
    bool truckTapped = false;
    int frame = 0;
    const int kLimit = 60 * 60 * 10;
    for (; frame < kLimit && gm->getTutorial() != kTutorialFinished; ++frame) {
        std::vector<int> open = openHints();
        const int phase = gm->getTutorial();
        const int step = gm->getSubTutorial();
        if (!open.empty() && frame % 20 == 0) {
            closeHint(open.back());
            continue;
        }
        if (alerts().size() > alertsTaken && frame % 20 == 0) {
            AlertViewManager::getInstance()->onClickCallback(AlertViewManager::BUTTON_1, alerts()[alertsTaken].id);
            ++alertsTaken;
        } else if (phase == 0 && step == 4 && open.empty() && frame % 20 == 0) {
            tapNode("pighouse");
            continue;
        } else if (phase == 0 && step == 6 && frame % 15 == 0 && gm->getPigsNum() > 0) {
            gm->tapPasture(gm->getPigs().back()->getPosition());
        } else if (phase == 0 && step == 8 && !truckTapped && frame % 20 == 0) {
            tapNode("track");
            truckTapped = true;
            continue;
        } else if (phase == 1 && step == 1 && frame % 20 == 0) {
            // The first feed bought at its price.
            ASSERT_GE(gm->getCoin(), Coin(15));
            gm->addCoin(Coin(-15));
            gm->setEsaNum(0, gm->getEsaNum(0) + 1);
            feedBought();
        }
        frames(1);
    }
    ASSERT_EQ(gm->getTutorial(), kTutorialFinished) << "stuck at phase " << gm->getTutorial() << " step "
                                                    << gm->getSubTutorial() << " after " << frame << " frames";
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kTutorial, -1), kTutorialFinished);
    EXPECT_EQ(alertsTaken, 2u);
    // Every hint was shown once, in order, with its step event (step 6 has none).
    EXPECT_EQ(stepEvents(), (std::vector<std::string>{"tutorial_0_0", "tutorial_0_1", "tutorial_0_2", "tutorial_0_3",
                                                      "tutorial_0_4", "tutorial_0_5", "tutorial_0_7", "tutorial_0_8",
                                                      "tutorial_1_0", "tutorial_1_2"}));
    // Both bonuses paid, the feed bought, and the shipped pig's worth.
    EXPECT_GE(gm->getCoin(), Coin(1000 + 2000 - 15));

    // Production: with the first feed the farm makes pigs on its own from the next second.
    EXPECT_GT(gm->getMps(), Coin(0));
    const int before = gm->getPigsNum();
    frames(60 * 5);
    EXPECT_GT(gm->getPigsNum(), before);
}

}  // namespace
}  // namespace rulestest
