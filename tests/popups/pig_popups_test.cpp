// The new-pig popup: its bonus and pictures, the alert's three choices and what each pays,
// the pig from the mating, the golden pig as a new kind, and the back key.
#include <gtest/gtest.h>

#include "Classes/Pigs/MasterTables.h"
#include "Classes/Popup/PopupNewPig.h"
#include "Classes/System/Data/GameData.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Text.h"
#include "host/NativeCallbacks.h"
#include "tests/popups/PopupFixture.h"

namespace popuptest {
namespace {

// Follows the new-pig popup from opening to payment, with the native click callback standing in
// for the player's answer to the alert. A test has the manager open a kind, taps "next" to raise
// the alert, sends a choice, and then reads the balance, the pause flag and the recorded native
// calls. The answer carries the id of the last alert, so it has to come after a tap on "next". A
// video or a share needs a further native callback before its second payment arrives.
class NewPigTest : public PopupTest {
protected:
    // Opens the popup for `kind` as the manager does and lets the pause happen.
    PopupNewPig* open(int kind, bool fromMating) {
        // The popup is fetched before the frame runs, and the farm is expected to be paused after
        // that frame, so callers can check the pause straight away.
        manager->openPopupNewPig(kind, fromMating);
        auto* popup = top<PopupNewPig>();
        frames(1);
        return popup;
    }
    void choose(int button) {
        native::onClickCallback(button, lastAlertId());
        frames(1);
    }
};

TEST_F(NewPigTest, ANewKindOpensWithItsSoundsPausesTheFarmAndShowsItsBonus) {
    GameManager* gm = openFarm();
    addFrames({"pigicon_004.png", "kouhai_word00_0.png"});
    PopupNewPig* popup = open(4, false);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(takeHeard(), (std::vector<std::string>{"newface@1.0", "popup@1.0"}));
    EXPECT_TRUE(gm->isPaused());
    EXPECT_EQ(PopupNewPig::discoveryBonus(4), Coin(1000));
    // The expected text goes through translate too, so the check compares with what that yields
    // and not with the raw Japanese.
    EXPECT_EQ(textOf(popup, "newpigbonusprice"), engine::ui::Text::translate(numSeparate(Coin(1000)) + "円"));
    EXPECT_EQ(textOf(popup, "newpigname"), engine::ui::Text::translate(pigsTable[4].name));
    EXPECT_EQ(pictureOf(popup, "newpig"), "pigicon_004.png");
    EXPECT_EQ(pictureOf(popup, "kouhai_word00"), "kouhai_word00_0.png");
    EXPECT_FLOAT_EQ(popup->getLayout()->getPositionY(), -100.0f);
    frames(120);
    EXPECT_TRUE(gm->isPaused()) << "paused until a choice is made";
    EXPECT_EQ(gm->getCoin(), Coin(0)) << "nothing paid before the choice";
}

TEST_F(NewPigTest, EveryChoicePaysTheBonusOnceAndAWatchedVideoOrAShareASecondTime) {
    GameManager* gm = openFarm();
    struct Case {
        int button;
        const char* name;
    } cases[] = {{PopupNewPig::kCancel, "cancel"}, {PopupNewPig::kTwitter, "twitter"}, {PopupNewPig::kMovie, "video"}};
    for (const auto& c : cases) {
        // The balance carries over from case to case, so it is read afresh: cancel takes it from 0
        // to 1000, the share from 1000 to 3000, the video from 3000 to 5000.
        const Coin before = gm->getCoin();
        const size_t shares = recorder->count("share");
        const size_t movies = recorder->count("showMovie");
        PopupNewPig* popup = open(4, false);
        tap(popup, "next");
        // The recorder counts over the whole test, so the expected number is the case's index plus
        // one: 1, 2, 3. The index comes from the address of c, which works because the loop binds
        // c by reference.
        ASSERT_EQ(recorder->count("showAlert"), 1u + static_cast<size_t>(&c - cases)) << c.name;
        choose(c.button);
        EXPECT_EQ(gm->getCoin(), before + 1000) << c.name;
        EXPECT_TRUE(popups().empty()) << c.name;
        if (c.button == PopupNewPig::kMovie) {
            EXPECT_EQ(recorder->count("showMovie"), movies + 1);
            EXPECT_TRUE(gm->isPaused()) << "the video keeps the farm paused";
            native::onMovieCallback();
            native::onMovieEndCallback();
            frames(1);
        } else if (c.button == PopupNewPig::kTwitter) {
            ASSERT_EQ(recorder->count("share"), shares + 1);
            const host::Args share = recorder->callsTo("share").back().args;
            EXPECT_EQ(std::get<int32_t>(share[0]), 0);
            EXPECT_EQ(std::get<int32_t>(share.back()), 0);
            EXPECT_EQ(std::get<std::string>(share[3]),
                      engine::FileUtils::getInstance()->fullPathForFilename("pigsnsicon_004.png"));
            EXPECT_EQ(std::get<std::string>(share[2]), GameData::getInstance()->getSnsurl());
            EXPECT_NE(std::get<std::string>(share[1]).find(engine::ui::Text::translate(pigsTable[4].name)),
                      std::string::npos);
            // Unlike the video, a share lets the farm run on before its callback comes.
            EXPECT_FALSE(gm->isPaused());
            native::onShareCallback(0);
            frames(1);
        } else {
            EXPECT_FALSE(gm->isPaused());
            // Extra frames give an unwanted second payment time to show up in the balance check
            // below.
            frames(5);
        }
        const Coin expected = before + (c.button == PopupNewPig::kCancel ? 1000 : 2000);
        EXPECT_EQ(gm->getCoin(), expected) << c.name;
        EXPECT_FALSE(gm->isPaused()) << c.name;
    }
}

TEST_F(NewPigTest, CancelAsksForAReviewOnEvenFrameCountsOnly) {
    GameManager* gm = openFarm();
    bool seen[2] = {false, false};
    for (int i = 0; i < 8 && !(seen[0] && seen[1]); ++i) {
        PopupNewPig* popup = open(5, false);
        tap(popup, "next");
        // The parity is noted before the choice, because choose runs a frame and the counter may
        // have moved on by then.
        const bool even = gm->getFrameAllCounter() % 2 == 0;
        const size_t reviews = recorder->count("reqReview");
        choose(PopupNewPig::kCancel);
        EXPECT_EQ(recorder->count("reqReview"), reviews + (even ? 1u : 0u)) << gm->getFrameAllCounter();
        seen[even ? 1 : 0] = true;
        // Alternating one and two frames varies the step between openings, so the loop does not
        // stay on one parity.
        frames(1 + i % 2);
    }
    EXPECT_TRUE(seen[0] && seen[1]) << "both parities tried";
}

TEST_F(NewPigTest, TheMatingPigComesOntoTheFarmOnlyOnceAChoiceIsMade) {
    openFarm();
    useTestPigs();
    PopupNewPig* popup = open(20, true);
    ASSERT_TRUE(popup->isFromMating());
    tap(popup, "next");
    frames(30);
    EXPECT_TRUE(takeMadeKinds().empty());
    choose(PopupNewPig::kCancel);
    EXPECT_EQ(takeMadeKinds(), std::vector<int>{20});
    EXPECT_EQ(madeFromTap, std::vector<bool>{true});
}

TEST_F(NewPigTest, TheGoldenPigAsANewKindPaysKind42sBonusWithItsOwnWordsAndMessage) {
    GameManager* gm = openFarm();
    addFrames({"kouhai_word00_1.png"});
    PopupNewPig* popup = open(kGoldenPig, false);
    EXPECT_EQ(pictureOf(popup, "kouhai_word00"), "kouhai_word00_1.png");
    tap(popup, "next");
    const host::Args alert = recorder->callsTo("showAlert").back().args;
    const std::string message = std::get<std::string>(alert[1]);
    EXPECT_EQ(message.find("初登場"), std::string::npos) << message;
    EXPECT_NE(message.find("ボーナス2倍"), std::string::npos) << message;
    choose(PopupNewPig::kCancel);
    // Cancel pays the single bonus: the table value of kind 42 times 50.
    EXPECT_EQ(gm->getCoin(), Coin(moneyKindTable[42]) * 50);
}

TEST_F(NewPigTest, ASecondTapOnNextWhileTheAlertIsUpAsksNothingMore) {
    openFarm();
    PopupNewPig* popup = open(3, false);
    tap(popup, "next");
    tap(popup, "next");
    EXPECT_EQ(recorder->count("showAlert"), 1u);
}

TEST_F(NewPigTest, TheBackKeyCountsAsCancelEvenWithTheAlertUp) {
    GameManager* gm = openFarm();
    useTestPigs();
    // Without the alert.
    open(4, true);
    backKey();
    EXPECT_TRUE(popups().empty());
    // The payment and the mating pig are checked before the extra frame, the resume after it.
    EXPECT_EQ(gm->getCoin(), Coin(1000));
    EXPECT_EQ(takeMadeKinds(), std::vector<int>{4});
    frames(1);
    EXPECT_FALSE(gm->isPaused());

    // With the alert up: its late answer pays nothing more and closes nothing else.
    PopupNewPig* popup = open(4, false);
    tap(popup, "next");
    backKey();
    // The back key has paid this second popup's 1000, taking the balance from 1000 to 2000. The
    // share answer sent next must leave it there and start no share.
    EXPECT_EQ(gm->getCoin(), Coin(2000));
    choose(PopupNewPig::kTwitter);
    EXPECT_EQ(gm->getCoin(), Coin(2000));
    EXPECT_EQ(recorder->count("share"), 0u);
    frames(1);
    EXPECT_FALSE(gm->isPaused());
}

}  // namespace
}  // namespace popuptest
