// The album's pig popup: a found kind's picture, name, price line and description with both
// share buttons, an unknown kind's silhouette and "?" texts, the shares it hands the host
// (which pay nothing), every way of closing it, and a kind that does not exist.
#include <gtest/gtest.h>

#include "Classes/Pigs/MasterTables.h"
#include "Classes/Popup/PopupPig.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/GameData.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "PopupFixture.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Text.h"
#include "host/NativeCallbacks.h"

namespace popuptest {
namespace {

class AlbumPigTest : public PopupTest {
protected:
    // Opens the popup for `kind` as the album does.
    PopupPig* open(int kind) {
        // The manager must exist, so openFarm comes first. The kind is set before the popup is
        // handed over, and one frame runs so that its texts are up to date on return.
        PopupPig* popup = PopupPig::create();
        if (!popup) return nullptr;
        popup->Setting(kind);
        manager->setPopup(popup, false);
        frames(1);
        return popup;
    }
};

TEST_F(AlbumPigTest, AFoundKindShowsItsPictureNameTextsAndShareButtons) {
    GameManager* gm = openFarm();
    // The kinds are entered in the history before the popup opens, because the picture's colour is
    // settled at opening.
    gm->setPigHistory(1);
    gm->setPigHistory(47);
    addFrames({"pigicon_001.png", "pigicon_047.png"});
    // One kind has a single digit and one has two, so the %03d padding of the picture name is
    // covered: pigicon_001.png and pigicon_047.png.
    for (int kind : {1, 47}) {
        PopupPig* popup = open(kind);
        ASSERT_NE(popup, nullptr);
        // On the second pass this also collects what the first pass's cancel tap made, so that tap
        // must have been silent.
        EXPECT_EQ(takeHeard(), std::vector<std::string>{"popup@1.0"});
        EXPECT_EQ(pictureOf(popup, "itemsilhouette"), sret("pigicon_%03d.png", kind));
        // White leaves the picture's own colours as they are; an unknown kind gets black instead,
        // which turns it into a silhouette.
        EXPECT_EQ(popup->findNode("itemsilhouette")->getColor(), engine::Color3B(255, 255, 255));
        EXPECT_EQ(textOf(popup, "itemname"), engine::ui::Text::translate(localized(pigsTable[kind].name)));
        // The expected line is built the way it appears on screen: the localized pattern, filled
        // with the kind's price from moneyKindTable, then passed through Text::translate like the
        // other texts.
        const std::string price = sret(localized("%s円分の出荷価格のブタ"), numSeparate(Coin(moneyKindTable[kind])));
        EXPECT_EQ(textOf(popup, "popuptext00"), engine::ui::Text::translate(price));
        EXPECT_EQ(textOf(popup, "popuptext02"), engine::ui::Text::translate(localized(pigsTable[kind].description)));
        // The separator follows the main line's length.
        auto* line = popup->findAs<engine::ui::Text>("popuptext00");
        // The length is taken from the line really shown, so the rule holds in any language: 20
        // shows the separator, 19 hides it.
        EXPECT_EQ(visible(popup, "blueline01"), line->getStringLength() >= 20u) << kind;
        for (const char* shown : {"twitterbutton", "facebookbutton", "cancelbutton"})
            EXPECT_TRUE(visible(popup, shown)) << shown;
        for (const char* hidden :
             {"itemprice", "itempricetext", "itempricetext2", "itemcount", "popuptext01", "buybutton"})
            EXPECT_FALSE(visible(popup, hidden)) << hidden;
        EXPECT_FALSE(gm->isPaused()) << "the album's popup leaves the farm running";
        // Without closing it here, the next kind's popup would open on top of this one.
        tap(popup, "cancelbutton");
    }
}

TEST_F(AlbumPigTest, AnUnknownKindShowsASilhouetteQuestionMarksAndNoShare) {
    GameManager* gm = openFarm();
    // The test means something only while kind 30 is missing from a fresh farm's history, so that
    // is checked first.
    ASSERT_FALSE(gm->isPigHistory(30));
    PopupPig* popup = open(30);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->findNode("itemsilhouette")->getColor(), engine::Color3B(0, 0, 0));
    for (const char* text : {"itemname", "popuptext00", "popuptext02"}) EXPECT_EQ(textOf(popup, text), "?") << text;
    for (const char* hidden : {"blueline01", "twitterbutton", "facebookbutton"})
        EXPECT_FALSE(visible(popup, hidden)) << hidden;
    // Found while the popup is up, the texts follow on the next frame; the picture stays as
    // it opened.
    gm->setPigHistory(30);
    // The texts are set anew in each frame, so the name replaces the "?" without the popup being
    // opened again.
    frames(1);
    EXPECT_EQ(textOf(popup, "itemname"), engine::ui::Text::translate(localized(pigsTable[30].name)));
}

TEST_F(AlbumPigTest, SharesGoToTheHostWithTheKind_sCardAndPayNothing) {
    GameManager* gm = openFarm();
    gm->setPigHistory(9);
    PopupPig* popup = open(9);
    ASSERT_NE(popup, nullptr);
    // Each button is paired with the number it must pass to the host as the share's type.
    struct Case {
        const char* button;
        int type;
    } cases[] = {{"twitterbutton", PopupPig::kTwitter}, {"facebookbutton", PopupPig::kFacebook}};
    for (const Case& c : cases) {
        const Coin coins = gm->getCoin();
        // Shares are counted before each tap because the recorder keeps the earlier ones; each tap
        // must add exactly one.
        const size_t shares = recorder->count("share");
        tap(popup, c.button);
        ASSERT_EQ(recorder->count("share"), shares + 1) << c.button;
        // The arguments are, in order, the type, the message, the link, the picture's full path
        // and the code the host hands back when the share is done.
        const host::Args share = recorder->callsTo("share").back().args;
        EXPECT_EQ(std::get<int32_t>(share[0]), c.type);
        const std::string name = localized(pigsTable[9].name);
        EXPECT_EQ(std::get<std::string>(share[1]), sret(localized("%sを発見!\n超可愛い豚をもっと出荷しよう！"), name));
        EXPECT_EQ(std::get<std::string>(share[2]), GameData::getInstance()->getSnsurl());
        EXPECT_EQ(std::get<std::string>(share[3]),
                  engine::FileUtils::getInstance()->fullPathForFilename("pigsnsicon_009.png"));
        EXPECT_EQ(std::get<int32_t>(share[4]), PopupPig::kShareNoBonus);
        EXPECT_EQ(openNames(), std::vector<std::string>{"PopupPig"}) << "the popup stays open";
        // The host reports the share done: nothing is paid.
        native::onShareCallback(PopupPig::kShareNoBonus);
        // A frame runs after the callback, so a payment made late would still show up in the coin
        // check.
        frames(1);
        EXPECT_EQ(gm->getCoin(), coins) << c.button;
    }
}

TEST_F(AlbumPigTest, EveryWayOfClosingItDoesNothingElse) {
    GameManager* gm = openFarm();
    gm->setPigHistory(6);
    // The three paths are the cancel button, a touch on the background and the device's back key;
    // each must end in the same state.
    enum Path { kCancel, kBackground, kBackKey };
    for (Path path : {kCancel, kBackground, kBackKey}) {
        PopupPig* popup = open(6);
        ASSERT_NE(popup, nullptr) << path;
        const Coin coins = gm->getCoin();
        // Host calls made while opening do not count, so only those recorded from this index on
        // are examined below.
        const size_t calls = recorder->calls().size();
        // The popup's opening sound is dropped here, otherwise the sound check at the end would
        // trip over it.
        takeHeard();
        if (path == kCancel)
            tap(popup, "cancelbutton");
        else if (path == kBackground)
            tapCorner(popup, "PageView_popupbasic");
        else
            backKey();
        // The gesture has already run one frame; a second gives delayed effects a chance to appear
        // before the checks.
        frames(1);
        EXPECT_TRUE(popups().empty()) << path;
        EXPECT_EQ(gm->getCoin(), coins) << path;
        EXPECT_FALSE(gm->isPaused()) << path;
        EXPECT_EQ(recorder->count("share"), 0u) << path;
        for (size_t i = calls; i < recorder->calls().size(); ++i) {
            // The host may still be asked these two questions in passing; any other call would be
            // a side effect of closing.
            const std::string& name = recorder->calls()[i].name;
            EXPECT_TRUE(name == "isMovie" || name == "isInterstitial") << path << ": " << name;
        }
        // Only the button's own press sound, if any: no popup sound, no reward sound.
        for (const std::string& heardSe : takeHeard()) EXPECT_EQ(heardSe, "button@1.0") << path;
    }
}

TEST_F(AlbumPigTest, AKindThatDoesNotExistIsLoggedAndShowsKindZero) {
    openFarm();
    // -1 lies just below the first kind, and 50 and 1000 lie above the last. None of them may be
    // used as an index into the pig tables.
    for (int kind : {-1, 50, 1000}) {
        PopupPig* popup = open(kind);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getKind(), 0);
        EXPECT_TRUE(logged(sret("PopupPig: no pig kind %d", kind))) << kind;
        // The name of kind 0 is expected, not "?", although this test never enters that kind in
        // the history.
        EXPECT_EQ(textOf(popup, "itemname"), engine::ui::Text::translate(localized(pigsTable[0].name)));
        tap(popup, "cancelbutton");
    }
}

}  // namespace
}  // namespace popuptest
