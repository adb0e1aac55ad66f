// The shared popup frame: title fitting, the separator rule, the blinking video button, the
// English separator drop, and how a popup closes (its button, the background, the back key).
#include <gtest/gtest.h>

#include "Classes/Pigs/MasterTables.h"
#include "Classes/Popup/PopupEnemy.h"
#include "Classes/Popup/PopupShopDog.h"
#include "Classes/Popup/PopupSilver.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/popups/PopupFixture.h"

namespace popuptest {
namespace {

class FrameTest : public PopupTest {};

TEST_F(FrameTest, TitlesLongerThanTenCharactersShrinkToTheRoomOfTen) {
    struct Case {
        std::string text;
        float expected;
    } cases[] = {
            {"ABCDEFGHIJ", 30.0f},            // exactly ten: kept
            {"ABCDEFGHIJKLMNOPQRST", 15.0f},  // twenty: half
            {"黄金豚ボーナス！！", 30.0f},    // nine wide characters
            {"", 30.0f},
    };
    for (const auto& c : cases) {
        engine::ui::Text* text = engine::ui::Text::create(c.text, "", 30.0f);
        PopupBase::fitToLength(text, PopupBase::kTitleFitLength);
        EXPECT_FLOAT_EQ(text->getFontSize(), c.expected) << c.text;
    }
}

// A popup on the shared dialog that lets the test drive the frame's rules directly.
class ProbePopup : public PopupBase {
public:
    static std::string layout;
    static ProbePopup* create() { return createPopup<ProbePopup>(); }
    bool init() override { return initWithLayout(layout, false); }
    std::string getClassName() const override { return "ProbePopup"; }
    void showLine(const std::string& text) {
        setText("popuptext00", text);
        applySeparatorRule();
    }
    void title(const std::string& text) { fitTitle(setText("itemname", text)); }
    float titleSize() const { return findAs<engine::ui::Text>("itemname")->getFontSize(); }

private:
    friend PopupBase;
    ProbePopup() = default;
};
std::string ProbePopup::layout = "popupbasic";

TEST_F(FrameTest, TheTitleIsFittedOnlyTheFirstTime) {
    openFarm();
    ProbePopup* popup = ProbePopup::create();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isNameFitted());
    const float size = popup->titleSize();
    popup->title(std::string(20, 'x'));
    EXPECT_TRUE(popup->isNameFitted());
    EXPECT_FLOAT_EQ(popup->titleSize(), size / 2);
    popup->title(std::string(40, 'x'));
    EXPECT_FLOAT_EQ(popup->titleSize(), size / 2) << "a second title is not fitted again";
}

TEST_F(FrameTest, TheSeparatorShowsFromTwentyCharactersOfTheMainLine) {
    openFarm();
    ProbePopup* popup = ProbePopup::create();
    ASSERT_NE(popup, nullptr);
    struct Case {
        std::string text;
        bool separator;
    } cases[] = {{std::string(19, 'x'), false},
                 {std::string(20, 'x'), true},
                 {"", false},
                 {"待機してる間、番犬が外敵を追い払ってくれる", true},  // 21 characters
                 {"短い動画を見ると黄金豚からのボーナス", false}};      // 18
    for (const auto& c : cases) {
        popup->showLine(c.text);
        EXPECT_EQ(visible(popup, "blueline01"), c.separator) << c.text;
    }
}

TEST_F(FrameTest, AMissingLayoutYieldsNoPopupAndALogLine) {
    openFarm();
    ProbePopup::layout = "no_such_popup_layout";
    EXPECT_EQ(ProbePopup::create(), nullptr);
    ProbePopup::layout = "popupbasic";
    EXPECT_TRUE(logged("no_such_popup_layout"));
}

TEST_F(FrameTest, TheVideoButtonIsBrightFromCounter30AndDimFrom0) {
    GameManager* gm = openFarm();
    addFrames({PopupBase::kVideoImageBright, PopupBase::kVideoImageDim});
    PopupShopDog* popup = PopupShopDog::create();
    ASSERT_NE(popup, nullptr);
    popup->Setting();
    gm->setPopup(popup, false);
    auto* button = popup->findAs<engine::ui::Button>("moviebutton_2");
    ASSERT_NE(button, nullptr);
    std::vector<int> flips;
    std::string shown = button->getNormalTextureName();
    for (int i = 0; i < 125; ++i) {
        frames(1);
        popup->update(0);
        const int counter = gm->getFrameCounter();
        const std::string expected = counter >= 30 ? PopupBase::kVideoImageBright : PopupBase::kVideoImageDim;
        ASSERT_EQ(button->getNormalTextureName(), expected) << "counter " << counter;
        EXPECT_EQ(button->getPressedTextureName(), expected);
        if (button->getNormalTextureName() != shown) flips.push_back(counter);
        shown = button->getNormalTextureName();
    }
    ASSERT_GE(flips.size(), 3u);
    for (int counter : flips) EXPECT_TRUE(counter == 30 || counter == 0) << counter;
}

TEST_F(FrameTest, EnglishDevicesSeeTheSeparatorSixUnitsLowerInTheBasicPopups) {
    openFarm();
    auto separatorY = [](PopupBase* popup) { return popup->findNode("blueline01")->getPositionY(); };
    engine::Application::getInstance()->setLanguageOverride("ja");
    PopupEnemy* japanese = PopupEnemy::create();
    PopupShopDog* japaneseShop = PopupShopDog::create();
    engine::Application::getInstance()->setLanguageOverride("en");
    PopupEnemy* english = PopupEnemy::create();
    PopupShopDog* englishShop = PopupShopDog::create();
    engine::Application::getInstance()->setLanguageOverride("");
    ASSERT_TRUE(japanese && english && japaneseShop && englishShop);
    EXPECT_FLOAT_EQ(separatorY(japanese) - separatorY(english), PopupBase::kEnglishSeparatorDrop);
    EXPECT_FLOAT_EQ(separatorY(japaneseShop) - separatorY(englishShop), PopupBase::kEnglishSeparatorDrop);
}

TEST_F(FrameTest, APopupClosesFromCancelTheBackgroundAndTheBackKeyAndIsReleasedAtTheNextStep) {
    openFarm();
    for (const char* way : {"cancelbutton", "PageView_popupbasic", "back key"}) {
        PopupEnemy* popup = PopupEnemy::create();
        ASSERT_NE(popup, nullptr);
        popup->Setting(1);
        manager->setPopup(popup, false);
        EXPECT_EQ(takeHeard(), std::vector<std::string>{"popup@1.0"}) << way;
        frames(1);
        ASSERT_EQ(openNames(), std::vector<std::string>{"PopupEnemy"}) << way;
        if (std::string(way) == "back key")
            backKey();
        else
            tapCorner(popup, way);
        EXPECT_TRUE(popups().empty()) << way;
        EXPECT_FALSE(manager->isPaused()) << way;
    }
    // A tap on the dialog panel itself closes nothing.
    PopupEnemy* popup = PopupEnemy::create();
    popup->Setting(2);
    manager->setPopup(popup, false);
    tap(popup, "popuptext00");
    EXPECT_EQ(openNames(), std::vector<std::string>{"PopupEnemy"});
}

TEST_F(FrameTest, TheBackKeyLeavesATag255PopupOpen) {
    openFarm();
    PopupEnemy* popup = PopupEnemy::create();
    popup->Setting(0);
    popup->setTag(kUnclosableTag);
    manager->setPopup(popup, false);
    backKey();
    EXPECT_EQ(openNames(), std::vector<std::string>{"PopupEnemy"});
}

}  // namespace
}  // namespace popuptest

namespace popuptest {
namespace {

// Two new kinds found at once, then an alert over the top one: only the topmost popup shows
// and takes touches, each is answered in turn (by its button, then by the back key), and the
// one under it shows again as soon as the one above has closed.
TEST_F(PopupTest, StackedPopupsShowOnlyTheTopmostAndAreAnsweredInTurn) {
    GameManager* gm = openFarm();
    gm->openPopupNewPig(3, false);
    gm->openPopupNewPig(4, false);
    frames(1);
    std::vector<engine::Node*> open = popups();
    ASSERT_EQ(open.size(), 2u);
    auto* lower = dynamic_cast<PopupBase*>(open[0]);
    auto* upper = dynamic_cast<PopupBase*>(open[1]);
    ASSERT_TRUE(lower && upper);
    EXPECT_FALSE(lower->isVisible()) << "the first popup draws under the second";
    EXPECT_TRUE(upper->isVisible());

    // A touch where the lower popup's button lies reaches only the upper one: the upper one
    // asks its question (an alert), the lower one does nothing.
    tap(lower, "next");
    EXPECT_EQ(recorder->count("showAlert"), 1u);
    EXPECT_EQ(popups().size(), 2u);

    // The upper one answered by the back key: the lower one shows and reacts to a touch.
    backKey();
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups().front(), lower);
    EXPECT_TRUE(lower->isVisible());
    tap(lower, "next");
    EXPECT_EQ(recorder->count("showAlert"), 2u);
    backKey();
    EXPECT_TRUE(popups().empty());
}

// A popup that is not the newest stays hidden while a popup of another kind covers it, and
// a background tap on the top one closes only that one.
TEST_F(PopupTest, APopupOpenedOverAnotherHidesItUntilItCloses) {
    GameManager* gm = openFarm();
    gm->openDogPopup();
    frames(1);
    auto* dog = top<PopupBase>();
    ASSERT_NE(dog, nullptr);
    gm->openPopupNewPig(5, false);
    frames(1);
    auto* pig = top<PopupBase>();
    ASSERT_NE(pig, dog);
    EXPECT_FALSE(dog->isVisible());
    backKey();
    EXPECT_EQ(top<PopupBase>(), dog);
    EXPECT_TRUE(dog->isVisible());
    tapCorner(dog, "PageView_1");
    EXPECT_TRUE(popups().empty());
}

}  // namespace
}  // namespace popuptest
