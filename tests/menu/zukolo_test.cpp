// The album on the real main scene: the completion share, the slots of discovered and
// undiscovered kinds, the two lucky pigs kept out, the album following discoveries while it
// is open, and a slot opening the pig popup, which every close path leaves without a trace.
#include "Classes/Menu/Zukolo.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Popup/PopupPig.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "MenuFixture.h"
#include "engine/scene/NodeSearch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "host/RecordingHost.h"

namespace menutest {
namespace {

class ZukoloTest : public MenuTest {
protected:
    // A finished farm with `kinds` discovered (stored before the farm loads) and the album open.
    GameManager* openAlbum(const std::vector<int>& kinds = {}) {
        for (int kind : kinds)
            UserDefaultCache::getInstance()->setBoolForKey(gmkey::storedKey(gmkey::kPigHistory, kind), true);
        GameManager* gm = farm();
        if (!gm) return nullptr;
        tap(menuNode("zukolo"));
        return gm;
    }
    Zukolo& album() { return menu()->getZukolo(); }
    std::string percentShown() {
        auto* text = dynamic_cast<engine::ui::Text*>(engine::findNodeByName(album().header(), "collection_percent"));
        return text ? text->getString() : "<none>";
    }
    PopupPig* openedPopup() {
        std::vector<engine::Node*> open = popups();
        return open.size() == 1 ? dynamic_cast<PopupPig*>(open[0]) : nullptr;
    }
};

TEST(ZukoloPercent, IsTheWholePercentOfTheFortyEightKinds) {
    struct Case {
        int found, shown;
    } cases[] = {{0, 0}, {1, 2}, {24, 50}, {47, 97}, {48, 100}};
    for (const Case& c : cases) EXPECT_EQ(Zukolo::percent(c.found), c.shown) << c.found;
}

// Kind 0 is found on the farm's first frame, so a new farm's album starts at one kind.
struct HeaderCase {
    const char* name;
    std::vector<int> stored;
    const char* shown;
};
std::vector<int> allKinds() {
    std::vector<int> kinds;
    for (int kind = 1; kind < kCollectablePigCount; ++kind) kinds.push_back(kind);
    return kinds;
}
class ZukoloHeaderTest : public ZukoloTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(ZukoloHeaderTest, ShowsTheShareOfKindsFoundBesideItsCaption) {
    ASSERT_NE(openAlbum(GetParam().stored), nullptr);
    EXPECT_EQ(percentShown(), GetParam().shown);
    engine::Node* caption = engine::findNodeByName(album().header(), "Text_2");
    ASSERT_NE(caption, nullptr);
    EXPECT_FLOAT_EQ(caption->getAnchorPoint().x, 1.0f);
    EXPECT_FLOAT_EQ(caption->getPositionX(), 541.5f);
    EXPECT_FLOAT_EQ(caption->getPositionY(), 32.0f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ZukoloHeaderTest,
                         ::testing::Values(HeaderCase{"one", {}, "2"},
                                           // the lucky pigs never count
                                           HeaderCase{"lucky", {kSilverPig, kGoldenPig}, "2"},
                                           HeaderCase{"all", allKinds(), "100"}),
                         [](const ::testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

TEST_F(ZukoloTest, FoundKindsShowInColourTheOthersAsSilhouettesAndTheLuckyPigsHaveNoSlot) {
    GameManager* gm = openAlbum({3, 47});
    ASSERT_NE(gm, nullptr);
    for (int kind = 0; kind < kCollectablePigCount; ++kind) {
        auto* slot = dynamic_cast<engine::ui::Button*>(album().slot(kind));
        ASSERT_NE(slot, nullptr) << kind;
        EXPECT_TRUE(slot->isVisible()) << kind;
        EXPECT_TRUE(slot->isTouchEnabled()) << kind;
        EXPECT_FALSE(slot->isGray()) << kind;
        EXPECT_NE(slot->getNormalTextureName().find(sret("pigicon_%03d.png", kind)), std::string::npos) << kind;
        const bool found = kind == 0 || kind == 3 || kind == 47;
        EXPECT_EQ(slot->getColor(), found ? engine::Color3B(255, 255, 255) : engine::Color3B(0, 0, 0)) << kind;
    }
    // Row 9 holds kinds 45 to 47; its last two slots stay hidden with their cards.
    for (int slot : {3, 4}) {
        EXPECT_FALSE(engine::findNodeByName(album().row(9), sret("listpig%02d", slot))->isVisible());
        EXPECT_FALSE(engine::findNodeByName(album().row(9), sret("bg_piglist%02d", slot))->isVisible());
    }
    // A kind found while the album is open shows on the next frame.
    gm->setPigHistory(20);
    frames(1);
    EXPECT_EQ(album().slot(20)->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(percentShown(), "8");  // 4 of 48
}

TEST_F(ZukoloTest, EverySlotOpensItsKind_sPopupFoundOrNot) {
    GameManager* gm = openAlbum({12});
    ASSERT_NE(gm, nullptr);
    for (int kind : {12, 13, 0, 47}) {
        press(album().slot(kind));
        PopupPig* popup = openedPopup();
        ASSERT_NE(popup, nullptr) << kind;
        EXPECT_EQ(popup->getKind(), kind);
        auto* name = popup->findAs<engine::ui::Text>("itemname");
        ASSERT_NE(name, nullptr);
        if (gm->isPigHistory(kind))
            EXPECT_EQ(name->getString(), engine::ui::Text::translate(localized(pigsTable[kind].name))) << kind;
        else
            EXPECT_EQ(name->getString(), "?") << kind;
        press(popup->findNode("cancelbutton"));
        EXPECT_TRUE(popups().empty()) << kind;
    }
}

TEST_F(ZukoloTest, ClosingThePopupAnyWayChangesNothingElse) {
    GameManager* gm = openAlbum({8});
    ASSERT_NE(gm, nullptr);
    enum Path { kCancel, kBackground, kBackKey };
    for (Path path : {kCancel, kBackground, kBackKey}) {
        const Coin coins = gm->getCoin();
        const bool paused = gm->isPaused();
        const size_t calls = recorder()->calls().size();
        press(album().slot(8));
        PopupPig* popup = openedPopup();
        ASSERT_NE(popup, nullptr) << path;
        if (path == kCancel) {
            press(popup->findNode("cancelbutton"));
        } else if (path == kBackground) {
            engine::Node* panel = popup->findNode("PageView_popupbasic");
            ASSERT_NE(panel, nullptr);
            tapAt(panel->convertToWorldSpace(engine::Vec2(10, 10)));
        } else {
            gm->setBackKeyReleasedRequest(true);
            frames(1);
        }
        frames(1);
        EXPECT_TRUE(popups().empty()) << path;
        EXPECT_EQ(gm->getCoin(), coins) << path;
        EXPECT_EQ(gm->isPaused(), paused) << path;
        EXPECT_EQ(recorder()->callsTo("share").size(), 0u) << path;
        EXPECT_EQ(menu()->getCurrentUI(), GUIMenu::ZUKOLO) << path;
        // The host heard nothing but the usual queries of the frames.
        for (size_t i = calls; i < recorder()->calls().size(); ++i) {
            const std::string& name = recorder()->calls()[i].name;
            EXPECT_TRUE(name == "isMovie" || name == "isInterstitial") << path << ": " << name;
        }
    }
}

}  // namespace
}  // namespace menutest
