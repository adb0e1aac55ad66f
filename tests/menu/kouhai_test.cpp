// The mating screen on the real main scene: the silhouette and the bonus of the next kind,
// the video button once a day (around midnight, and without a video), its blinking, the
// whole mating through the host's video reports into the show and the new-pig popup, and a
// stored mating date that is no date.

#include "Classes/Menu/Kouhai.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Pigs/PigActorSupport.h"
#include "Classes/Popup/PopupBase.h"
#include "Classes/Popup/PopupNewPig.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "MenuFixture.h"
#include "engine/platform/Clock.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "host/NativeCallbacks.h"
#include "host/RecordingHost.h"
#include "tests/support/HeadlessGameEnvironment.h"

namespace menutest {
namespace {

// Local time of `day` January 2026 at hh:mm:ss.
double localTime(int day, int hour, int minute, int second) {
    return testsupport::HeadlessGameEnvironment::localTime(2026, 1, day, hour, minute, second);
}

class KouhaiTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The game registers its pig popups at start-up; the mating ends in one.
        PopupNewPig::registerFactory();
    }
    // A finished farm with videos ready (or not) and the mating screen open.
    GameManager* openScreen(bool videoReady = true) {
        recorder()->answer("isMovie", videoReady);
        GameManager* gm = farm();
        if (!gm) return nullptr;
        tap(menuNode("kouhai"));
        return gm;
    }
    Kouhai& screen() { return menu()->getKouhai(); }
    engine::ui::Button* button() { return dynamic_cast<engine::ui::Button*>(screen().find("moviebutton")); }
    bool pulsing() {
        engine::ui::Button* b = button();
        return b && b->getActionByTag(engine::ui::Widget::kScaleAnimeTag) != nullptr;
    }
    std::string text(const std::string& name) {
        auto* t = dynamic_cast<engine::ui::Text*>(screen().find(name));
        return t ? t->getString() : "<none>";
    }
    // Presses the video button and says whether a video was asked for.
    bool pressMovie() {
        const size_t before = recorder()->count("showMovie");
        press(button());
        return recorder()->count("showMovie") == before + 1;
    }
};

TEST_F(KouhaiTest, TheScreenShowsTheNextKindAsASilhouetteWithItsBonus) {
    GameManager* gm = openScreen();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(menu()->getCurrentUI(), GUIMenu::KOUHAI);
    ASSERT_NE(screen().find("moviebutton"), nullptr);
    EXPECT_EQ(screen().find("moviebutton")->getParent()->getName(), "kouhai") << "the list's item is named \"kouhai\"";
    struct Case {
        int discovered;  // the first this many mating kinds are discovered
        int next;
    } cases[] = {{0, 1}, {1, 4}, {13, 40}, {14, kGoldenPig}};
    for (const Case& c : cases) {
        for (int i = 0; i < c.discovered; ++i) gm->setPigHistory(kouhaiTable.kinds[i]);
        frames(1);
        EXPECT_EQ(gm->nextKouhaiPig(), c.next);
        auto* silhouette = dynamic_cast<engine::Sprite*>(screen().find("nextpigsilhouette"));
        ASSERT_NE(silhouette, nullptr);
        const std::string picture = silhouette->getSpriteFrameName().empty() ? silhouette->getTextureFile()
                                                                             : silhouette->getSpriteFrameName();
        EXPECT_NE(picture.find(sret("pigicon_%03d.png", c.next)), std::string::npos) << picture;
        EXPECT_EQ(silhouette->getColor(), engine::Color3B(0, 0, 0)) << "a black silhouette";
        EXPECT_EQ(text("nextpigbonus"), numSeparate(Coin(gm->nextKouhaiPigBonus()))) << c.next;
    }
    // All fourteen found: the golden pig comes next, worth 50 times kind 42's price.
    EXPECT_EQ(gm->nextKouhaiPigBonus(), int64_t{5000000000000000});
}

TEST_F(KouhaiTest, MatingIsOfferedOnceADayAndAgainAfterMidnight) {
    engine::Clock::setFixed(localTime(5, 23, 59, 0));
    GameManager* gm = openScreen();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(button()->isTouchEnabled());
    EXPECT_TRUE(pulsing());

    // 23:59: the mating goes through the video.
    ASSERT_TRUE(pressMovie());
    EXPECT_EQ(gm->getData().movieRequest, Kouhai::kMovieKouhai);
    EXPECT_TRUE(gm->isPaused()) << "the farm waits while the video plays";
    native::onMovieCallback();
    native::onMovieEndCallback();
    frames(1);
    EXPECT_EQ(gm->getKouhaiTime(), nowtime());
    EXPECT_FALSE(button()->isTouchEnabled()) << "done for today";
    EXPECT_FALSE(pulsing());
    EXPECT_EQ(button()->getColor(), engine::ui::Widget::kGrayColor);
    EXPECT_FALSE(pressMovie()) << "a grey button asks for nothing";
    EXPECT_EQ(text("kouhai_hint"), localized("今日の交配はおしまい。また明日!"));

    // The show, then the new kind's popup, answered with its cancel button.
    frames(200);
    auto* announced = popups().empty() ? nullptr : dynamic_cast<PopupNewPig*>(popups().back());
    ASSERT_NE(announced, nullptr);
    press(announced->findNode("next"));
    native::onClickCallback(PopupNewPig::kCancel, std::get<int32_t>(recorder()->callsTo("showAlert").back().args[5]));
    frames(1);
    EXPECT_TRUE(popups().empty());
    EXPECT_FALSE(gm->isPaused());
    EXPECT_FALSE(button()->isTouchEnabled());

    // Still the 5th a second before midnight; from 00:00 the 6th it is offered again.
    engine::Clock::setFixed(localTime(5, 23, 59, 59));
    frames(30);
    EXPECT_FALSE(button()->isTouchEnabled());
    engine::Clock::setFixed(localTime(6, 0, 0, 0));
    frames(1);
    EXPECT_TRUE(button()->isTouchEnabled());
    EXPECT_TRUE(pulsing());
    EXPECT_EQ(button()->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_TRUE(pressMovie()) << "a new day, a new mating";
}

TEST_F(KouhaiTest, AWatchedVideoPaysTheMatingShowsTheShowAndAnnouncesTheNewKind) {
    GameManager* gm = openScreen();
    ASSERT_NE(gm, nullptr);
    const Coin before = gm->getCoin();
    const int next = gm->nextKouhaiPig();
    ASSERT_TRUE(pressMovie());
    // The video closed without its reward grants nothing.
    EXPECT_FALSE(gm->isPigHistory(next));
    native::onMovieCallback();
    native::onMovieEndCallback();
    frames(1);
    EXPECT_EQ(gm->getCoin(), before + kouhaiTable.amount);
    EXPECT_TRUE(gm->isPigHistory(next));
    std::vector<engine::Node*> open = popups();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->getName(), "kouhaidemo");
    EXPECT_EQ(open[0]->getTag(), 255) << "the back key leaves the show alone";
    // The show ends on its last frame and hands over to the new-pig popup.
    frames(200);
    open = popups();
    ASSERT_EQ(open.size(), 1u);
    auto* announced = dynamic_cast<PopupNewPig*>(open[0]);
    ASSERT_NE(announced, nullptr) << popupClassName(open[0]);
    EXPECT_EQ(announced->getKind(), next);
    EXPECT_TRUE(announced->isFromMating());
    // The screen already shows the kind after it.
    EXPECT_EQ(text("nextpigbonus"), numSeparate(Coin(gm->nextKouhaiPigBonus())));
    EXPECT_NE(gm->nextKouhaiPig(), next);
}

TEST_F(KouhaiTest, WithoutAVideoTheButtonIsGreyEvenBeforeToday_sMating) {
    GameManager* gm = openScreen(false);
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->getKouhaiTime().empty());
    EXPECT_FALSE(button()->isTouchEnabled());
    EXPECT_FALSE(pulsing());
    EXPECT_FALSE(pressMovie());
    EXPECT_EQ(text("kouhai_hint"), localized("動画の準備中です。少し待ってね"));
    // The host has a video again: the button comes alive on the next frame.
    recorder()->answer("isMovie", true);
    frames(1);
    EXPECT_TRUE(button()->isTouchEnabled());
    EXPECT_TRUE(pulsing());
    EXPECT_EQ(text("kouhai_hint"), localized("1日1回、動画を見て交配しよう!"));
}

TEST_F(KouhaiTest, TheButtonBlinksEveryHalfSecond) {
    GameManager* gm = openScreen();
    ASSERT_NE(gm, nullptr);
    // Through a full second of the counter, the picture follows it frame by frame.
    // The menu refreshes before the farm steps, so a frame shows the counter it began with.
    for (int i = 0; i < 62; ++i) {
        const int counter = gm->getFrameCounter();
        frames(1);
        const std::string expected = counter >= 30 ? PopupBase::kVideoImageBright : PopupBase::kVideoImageDim;
        EXPECT_EQ(button()->getNormalTextureName(), expected) << "counter " << counter;
        EXPECT_EQ(button()->getPressedTextureName(), expected) << "counter " << counter;
    }
}

TEST_F(KouhaiTest, AStoredMatingDateThatIsNoDateIsLoggedAndMatingIsOffered) {
    UserDefaultCache::getInstance()->setStringForKey(gmkey::kKouhaiTime, "yesterday?!");
    GameManager* gm = openScreen();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(logged("stored mating date \"yesterday?!\" is no date"));
    EXPECT_TRUE(button()->isTouchEnabled());
    EXPECT_TRUE(pressMovie());
    // A mating replaces it with today's date.
    native::onMovieCallback();
    native::onMovieEndCallback();
    frames(1);
    EXPECT_EQ(gm->getKouhaiTime(), nowtime());
}

}  // namespace
}  // namespace menutest
