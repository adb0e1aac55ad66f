// The reward popups: the golden pig's offer and its reward after the video, the silver pig's
// boost offer, and the earnings while away.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Popup/PopupBonus.h"
#include "Classes/Popup/PopupGold.h"
#include "Classes/Popup/PopupGoldPig.h"
#include "Classes/Popup/PopupSilver.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Text.h"
#include "host/NativeCallbacks.h"
#include "tests/popups/PopupFixture.h"

namespace popuptest {
namespace {

// Takes the reward popups from opening to payment, with the native movie callbacks sent by hand.
// The golden path passes through two popups: the offer's amount sits in the manager's reward coin,
// the video callbacks bring up the second popup, and a tap there pays that amount. For the silver
// offer the same callbacks start the boost instead. The away bonus needs no video: a tap on its
// stamp pays it and also writes the time from which the next absence is measured.
class RewardTest : public PopupTest {
protected:
    void watchVideo() {
        native::onMovieCallback();
        native::onMovieEndCallback();
        frames(1);
    }
    // A farm that produces: one unit of the first feed.
    GameManager* producingFarm() {
        GameManager* gm = openFarm();
        // Feed 0 gets a count of 3, and the production is invalidated afterwards so that getMps
        // reflects the new count.
        gm->setEsaNum(0, 3);
        GameManager::invalidateMps();
        return gm;
    }
};

TEST_F(RewardTest, TheGoldRewardIsProductionTimesTheTruncatedPerMilleFactor) {
    struct Case {
        Coin mps;
        double factor;
        Coin expected;
    } cases[] = {
            {5, 800.0, 4000},
            {5, 0.0001, 0},  // factor × 1000 below 1
            {7, 1.5, 10},    // 7 × 1500 ÷ 1000, truncated
            {Coin("123456789012345678901234567890"), 800.0, Coin("98765431209876543120987654312000")},
            {5, std::nan(""), 0},
            {5, -3.0, 0},
            {5, std::numeric_limits<double>::infinity(), 0},
    };
    // The factor is first cut to whole thousandths, and the product is then divided by 1000,
    // dropping the remainder: 1.5 gives 1500, 7 x 1500 = 10500, and 10500 / 1000 = 10. A factor
    // that is negative, infinite or not a number yields 0. The thirty-digit production must keep
    // all its digits, which a reward computed in double would lose.
    for (const auto& c : cases) EXPECT_EQ(PopupGold::goldReward(c.mps, c.factor), c.expected) << c.factor;
}

TEST_F(RewardTest, TheGoldenPigsVideoLeadsToTheRewardPopupWhichPaysOnceAndResumesWhenGone) {
    GameManager* gm = producingFarm();
    const Coin mps = gm->getMps();
    ASSERT_GT(mps, 0);
    // The offer is expected to use the factor 800, so a production of 5 would be worth 4000.
    const Coin reward = PopupGold::goldReward(mps, 800.0);

    gm->openPopupGold();
    auto* gold = top<PopupGold>();
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(takeHeard(), std::vector<std::string>{"popup@1.0"});
    frames(1);
    EXPECT_TRUE(gm->isPaused());
    EXPECT_EQ(gm->getRewardCoin(), reward);
    EXPECT_EQ(textOf(gold, "itemprice"), engine::ui::Text::translate(numSeparate(reward)));
    EXPECT_FALSE(visible(gold, "buybutton"));
    EXPECT_FALSE(visible(gold, "itemcount"));
    EXPECT_TRUE(visible(gold, "moviebutton"));

    // The background does not close this offer.
    tapCorner(gold, "PageView_popupbasic");
    EXPECT_EQ(openNames(), std::vector<std::string>{"PopupGold"});

    tap(gold, "moviebutton");
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(recorder->count("showMovie"), 1u);
    // The golden video leaves request 0 where the silver one leaves 4. The offer has closed by
    // now, yet the farm stays paused for the video.
    EXPECT_EQ(gm->getData().movieRequest, 0);
    EXPECT_TRUE(gm->isPaused());
    watchVideo();

    auto* rewardPopup = top<PopupGoldPig>();
    ASSERT_NE(rewardPopup, nullptr);
    EXPECT_EQ(rewardPopup->getAmount(), reward);
    EXPECT_EQ(textOf(rewardPopup, "newpigbonusprice"), engine::ui::Text::translate(numSeparate(reward) + "円"));
    const std::vector<std::string> sounds = takeHeard();
    // The list is searched for one entry, since other sounds may have been recorded since it was
    // last taken.
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "newface@1.0"), sounds.end());
    frames(1);
    EXPECT_TRUE(gm->isPaused());

    const Coin before = gm->getCoin();
    tap(rewardPopup, "next");
    EXPECT_EQ(gm->getCoin(), before + reward);
    frames(2);
    EXPECT_FALSE(gm->isPaused()) << "resumed once the closed popup is destroyed";
    EXPECT_TRUE(popups().empty());
}

TEST_F(RewardTest, DecliningALuckyPigPaysNothingAndResumesTheFarm) {
    GameManager* gm = producingFarm();
    for (bool golden : {true, false}) {
        const Coin before = gm->getCoin();
        if (golden)
            gm->openPopupGold();
        else
            gm->openPopupSilver();
        auto* popup = top<PopupBase>();
        ASSERT_NE(popup, nullptr);
        frames(1);
        ASSERT_TRUE(gm->isPaused());
        tap(popup, "cancelbutton");
        frames(1);
        EXPECT_TRUE(popups().empty());
        EXPECT_FALSE(gm->isPaused());
        EXPECT_EQ(gm->getCoin(), before);
        // The recorder counts over both passes, so zero means that neither offer started a video.
        EXPECT_EQ(recorder->count("showMovie"), 0u);
    }
}

TEST_F(RewardTest, TheSilverPigsVideoStartsTheBoost) {
    GameManager* gm = openFarm();
    gm->openPopupSilver();
    auto* silver = top<PopupSilver>();
    ASSERT_NE(silver, nullptr);
    frames(1);
    EXPECT_EQ(textOf(silver, "itemprice"), "");
    EXPECT_EQ(textOf(silver, "itemname"), engine::ui::Text::translate("白銀ハチボーナス！！"));
    tap(silver, "moviebutton");
    EXPECT_EQ(gm->getData().movieRequest, 4);
    // The tap just files the request; the boost waits for the video callbacks.
    EXPECT_FALSE(gm->isNowBoost());
    watchVideo();
    EXPECT_TRUE(gm->isNowBoost());
    EXPECT_FALSE(gm->isPaused());
}

TEST_F(RewardTest, TheBackKeyOnALuckyPigOfferResumesTheFarm) {
    GameManager* gm = openFarm();
    gm->openPopupGold();
    frames(1);
    ASSERT_TRUE(gm->isPaused());
    backKey();
    frames(1);
    EXPECT_TRUE(popups().empty());
    EXPECT_FALSE(gm->isPaused());
}

TEST_F(RewardTest, TheBackKeyOnTheGoldenRewardStillPaysIt) {
    GameManager* gm = openFarm();
    // Setting the reward coin directly skips the offer and the video, so the final 777 has to come
    // from this popup's payment.
    gm->setRewardCoin(Coin(777));
    gm->openPopupGoldPig();
    frames(1);
    backKey();
    frames(1);
    EXPECT_EQ(gm->getCoin(), Coin(777));
    EXPECT_FALSE(gm->isPaused());
}

TEST_F(RewardTest, TheAwayBonusStampPaysOnceAndMarksNowAsTheLastReturn) {
    GameManager* gm = openFarm();
    addFrames({"tutorial_master00.png"});
    gm->openAwayBonusPopup(Coin(123456));
    auto* bonus = top<PopupBonus>();
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(takeHeard(), std::vector<std::string>{"popup@1.0"});
    frames(1);
    EXPECT_FALSE(gm->isPaused()) << "the away bonus does not pause the farm";
    EXPECT_EQ(pictureOf(bonus, "tutorial_master"), "tutorial_master00.png");
    // The amount sits inside a longer sentence, so the test looks for the formatted number within
    // it.
    EXPECT_NE(textOf(bonus, "tutorial_text").find(numSeparate(Coin(123456))), std::string::npos)
            << textOf(bonus, "tutorial_text");
    // A stale time of 5 is planted so that the later comparison with the clock proves the stamp
    // has overwritten it.
    UserDefaultCache::getInstance()->setIntegerForKey(gmkey::kBackgroundTime, 5);

    const Coin before = gm->getCoin();
    tap(bonus, "tutorial_stamp");
    EXPECT_EQ(gm->getCoin(), before + 123456);
    EXPECT_EQ(UserDefaultCache::getInstance()->getIntegerForKey(gmkey::kBackgroundTime, 0),
              static_cast<int>(engine::Clock::nowSeconds()));
    const std::vector<std::string> sounds = takeHeard();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "charin@1.0"), sounds.end());
    EXPECT_TRUE(popups().empty());
    frames(3);
    EXPECT_EQ(gm->getCoin(), before + 123456);
}

TEST_F(RewardTest, AnImmediateReturnAfterCollectingOffersNoNewBonus) {
    GameManager* gm = producingFarm();
    ASSERT_GT(gm->getMps(), 0);
    // A last return 7200 seconds ago, on a farm that produces, is long enough to earn an offer.
    UserDefaultCache::getInstance()->setIntegerForKey(gmkey::kBackgroundTime,
                                                      static_cast<int>(engine::Clock::nowSeconds() - 7200));
    gm->setBackgroundTime();
    auto* bonus = top<PopupBonus>();
    ASSERT_NE(bonus, nullptr);
    tap(bonus, "tutorial_stamp");
    // The stamp has just set the last return to now, so the second call finds almost no time away.
    // The count is compared with this value, so offers already made do not matter.
    const size_t offers = gm->getAwayBonusOffers().size();
    gm->setBackgroundTime();
    EXPECT_EQ(gm->getAwayBonusOffers().size(), offers);
    EXPECT_TRUE(popups().empty());
}

}  // namespace
}  // namespace popuptest
