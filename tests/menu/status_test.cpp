// The status screen on the real menu, driven by pressing its widgets by name: the switches
// and what they change at once, the reset row and PopupReset, the boost video.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "Classes/Menu/Status.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Popup/PopupBase.h"
#include "Classes/Scene/MainScene.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/SQLite/DataManager.h"
#include "MenuFixture.h"
#include "engine/director/Director.h"
#include "engine/scene/NodeSearch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetPath.h"
#include "host/RecordingHost.h"
#include "tests/support/GameSound.h"

namespace menutest {
namespace {

class StatusTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // A confirmed reset starts a new main scene through the game's parts.
        MainScene::registerFactory();
        // A reset sends its event record: the test environment keeps every server on a port
        // held closed, so it never meets a server someone runs on the default ports.
        startSound();
    }
    void TearDown() override {
        gameSound.stop();
        MenuTest::TearDown();
    }

    // Music on the music bus and effects on the effects bus; what the sound runtime does is
    // read back from its log.
    void startSound() { gameSound.start(dataDir + "/content", true); }

    // A finished farm with the status screen open.
    void openStatus(int around = 0, int lastFeedRank = 0) {
        UserDefaultCache::getInstance()->setIntegerForKey(gmkey::kAround, around);
        UserDefaultCache::getInstance()->setIntegerForKey("rank_10", lastFeedRank);
        ASSERT_NE(farm(), nullptr);
        press("etc");
        ASSERT_EQ(menu()->getCurrentUI(), GUIMenu::STATUS);
        ASSERT_TRUE(menu()->isOpen(GUIMenu::STATUS));
    }

    // Presses the widget at `path` in the running scene; one frame runs.
    engine::ui::PressResult press(const std::string& path) {
        const engine::ui::PressResult result = engine::ui::pressPath(nullptr, path);
        frames(1);
        return result;
    }
    engine::Node* at(const std::string& path) const {
        return engine::ui::findByPath(engine::Director::getInstance()->getRunningScene(), path);
    }
    std::string picture(const std::string& path) const {
        auto* button = dynamic_cast<engine::ui::Button*>(at(path));
        return button ? button->getNormalTextureName() : "<none>";
    }
    std::string text(const std::string& path) const {
        auto* t = dynamic_cast<engine::ui::Text*>(at(path));
        return t ? t->getString() : "<none>";
    }
    std::vector<std::string> openPopups() const {
        std::vector<std::string> names;
        for (engine::Node* node : popups()) names.push_back(popupClassName(node));
        return names;
    }
    size_t heardCount(const std::string& line) const {
        return static_cast<size_t>(std::count(sound.begin(), sound.end(), line));
    }

    testsupport::GameSound gameSound;
    std::vector<std::string>& sound = gameSound.logLines;
};

TEST_F(StatusTest, FreshFarmShowsEverySwitchOnNoCountRowAndALockedReset) {
    openStatus();
    EXPECT_EQ(picture("settings/pushbutton00"), "ui_pushbutton00_1.png");
    EXPECT_EQ(picture("settings/pushbutton01"), "ui_pushbutton01_0.png");
    for (const char* row : {"bgm", "se"}) {
        EXPECT_EQ(picture(std::string(row) + "/pushbutton00"), "ui_pushbutton00_1_eng.png") << row;
        EXPECT_EQ(picture(std::string(row) + "/pushbutton01"), "ui_pushbutton01_0_eng.png") << row;
    }
    EXPECT_EQ(text("bgm/enemy_text"), "■BGM");
    EXPECT_EQ(text("se/enemy_text"), "■SE");
    EXPECT_EQ(menu()->getStatus().row("farmcount"), nullptr);
    auto* reset = dynamic_cast<engine::ui::Widget*>(at("resetmenu/buybutton"));
    ASSERT_NE(reset, nullptr);
    EXPECT_FALSE(reset->isTouchEnabled());
    EXPECT_EQ(reset->getColor(), engine::Color3B(166, 166, 166));
    EXPECT_EQ(press("resetmenu/buybutton"), engine::ui::PressResult::DISABLED);
    EXPECT_TRUE(openPopups().empty());
}

// The bonus the reset row and the popup promise, by resets done.
TEST_F(StatusTest, ResetTextsShowTheBonusOfEachReset) {
    struct Case {
        int around;
        const char* popupBonus;  // in PopupReset: after the next reset
        const char* shownBonus;  // in the count row: what the resets done give
    };
    for (const Case& c : {Case{0, "1.5", nullptr}, Case{1, "3.0", "1.5"}, Case{2, "4.5", "3.0"}}) {
        SCOPED_TRACE(c.around);
        openStatus(c.around, 3);
        if (c.shownBonus) {
            EXPECT_EQ(text("farmcount/farmcountbonus"), c.shownBonus);
            EXPECT_EQ(text("farmcount/farmcount"), std::to_string(c.around));
            EXPECT_EQ(text("farmcount/farmcount_text01"),
                      "牧場をリセットした回数が多ければ多いほど周回ボーナスは大きくなります。");
        } else {
            EXPECT_EQ(menu()->getStatus().row("farmcount"), nullptr);
        }
        ASSERT_EQ(press("resetmenu/buybutton"), engine::ui::PressResult::PRESSED);
        ASSERT_EQ(openPopups(), std::vector<std::string>{"PopupReset"});
        EXPECT_EQ(text("popuptext02"),
                  std::string("やりなおすと、 牧場生産力に") + c.popupBonus + "倍のボーナスが付いた状態になります。");
        EXPECT_EQ(text("itemname"), "牧場のリセット");
        EXPECT_FALSE(engine::ui::isShown(at("popup/buybutton")));
        EXPECT_TRUE(engine::ui::isShown(at("popup/yesbutton")));
        engine::Director::reset();
    }
}

TEST_F(StatusTest, ConfirmedResetCallsTheResetOnceAndLeavesNoPopup) {
    openStatus(1, 3);
    GameManager* before = manager();
    ASSERT_EQ(press("resetmenu/buybutton"), engine::ui::PressResult::PRESSED);
    recorder()->clear();
    ASSERT_EQ(press("popup/yesbutton"), engine::ui::PressResult::PRESSED);
    frames(2);
    EXPECT_NE(manager(), before) << "the reset builds a new farm";
    EXPECT_EQ(UserDefaultCache::getInstance()->getIntegerForKey(gmkey::kAround, 0), 2);
    size_t resets = 0;
    for (const host::RecordedCall& call : recorder()->callsTo("sendEvent"))
        if (std::get<std::string>(call.args.at(0)).rfind("reset_", 0) == 0) ++resets;
    EXPECT_EQ(resets, 1u);
    EXPECT_TRUE(openPopups().empty());
    EXPECT_EQ(engine::findNodeByName(engine::Director::getInstance()->getRunningScene(), "PopupReset"), nullptr);
}

TEST_F(StatusTest, EveryOtherWayOutOfTheResetPopupOnlyClosesIt) {
    for (const char* way : {"popup/nobutton", "popup/cancelbutton", "popup/PageView_popupbasic"}) {
        SCOPED_TRACE(way);
        openStatus(0, 3);
        GameManager* before = manager();
        ASSERT_EQ(press("resetmenu/buybutton"), engine::ui::PressResult::PRESSED);
        ASSERT_EQ(openPopups(), std::vector<std::string>{"PopupReset"});
        recorder()->clear();
        if (std::string(way) == "popup/cancelbutton") {
            // "閉じる" hides under "いいえ" in this popup; shown alone it still only closes.
            at("popup/nobutton")->setVisible(false);
            at("popup/cancelbutton")->setVisible(true);
            EXPECT_EQ(press(way), engine::ui::PressResult::PRESSED);
        } else if (std::string(way) == "popup/PageView_popupbasic") {
            // The dimmed background outside the dialog.
            tapAt(engine::Vec2(20, 1100));
        } else {
            EXPECT_EQ(press(way), engine::ui::PressResult::PRESSED);
        }
        frames(1);
        EXPECT_TRUE(openPopups().empty());
        EXPECT_EQ(manager(), before);
        EXPECT_EQ(UserDefaultCache::getInstance()->getIntegerForKey(gmkey::kAround, 0), 0);
        EXPECT_EQ(recorder()->count("sendEvent"), 0u);
        EXPECT_FALSE(manager()->isPaused());
        engine::Director::reset();
    }
}

TEST_F(StatusTest, SwitchesActAtOnceAndSurviveARestart) {
    openStatus();
    // Music off: both music buses go silent at once, without stopping the music.
    sound.clear();
    ASSERT_EQ(press("bgm/pushbutton01"), engine::ui::PressResult::PRESSED);
    EXPECT_EQ(heardCount("0 volume bus:/BGM 0.00"), 1u) << ::testing::PrintToString(sound);
    EXPECT_EQ(heardCount("0 volume bus:/NOTPAUSE_BGM 0.00"), 1u);
    EXPECT_EQ(heardCount("0 stop bus:/BGM"), 0u);
    EXPECT_EQ(picture("bgm/pushbutton00"), "ui_pushbutton00_0_eng.png");
    EXPECT_EQ(picture("bgm/pushbutton01"), "ui_pushbutton01_1_eng.png");
    sound.clear();
    ASSERT_EQ(press("bgm/pushbutton00"), engine::ui::PressResult::PRESSED);
    EXPECT_EQ(heardCount("0 volume bus:/BGM 1.00"), 1u) << ::testing::PrintToString(sound);
    ASSERT_EQ(press("bgm/pushbutton01"), engine::ui::PressResult::PRESSED);

    // Effects off: the very next press is silent.
    ASSERT_EQ(press("se/pushbutton01"), engine::ui::PressResult::PRESSED);
    sound.clear();
    ASSERT_EQ(press("se/pushbutton01"), engine::ui::PressResult::PRESSED);
    for (const std::string& line : sound) EXPECT_EQ(line.find("event:/button"), std::string::npos) << line;

    // Notifications off: the reminders are cancelled now and none is scheduled on leaving.
    recorder()->clear();
    ASSERT_EQ(press("settings/pushbutton01"), engine::ui::PressResult::PRESSED);
    EXPECT_EQ(recorder()->count("cancelLocalNotification"), 15u);
    manager()->setBackgroundTimeInit();
    EXPECT_EQ(recorder()->count("showLocalNotification"), 0u);

    // A restart reads the switches back from the player's file.
    engine::Director::reset();
    UserDefaultCache::getInstance()->resetForTests();
    UserDefaultCache::getInstance()->loadSql();
    openStatus();
    EXPECT_EQ(picture("settings/pushbutton00"), "ui_pushbutton00_0.png");
    EXPECT_EQ(picture("settings/pushbutton01"), "ui_pushbutton01_1.png");
    for (const char* row : {"bgm", "se"}) {
        EXPECT_EQ(picture(std::string(row) + "/pushbutton00"), "ui_pushbutton00_0_eng.png") << row;
        EXPECT_EQ(picture(std::string(row) + "/pushbutton01"), "ui_pushbutton01_1_eng.png") << row;
    }
    // Back on: reminders are scheduled again when the game leaves.
    ASSERT_EQ(press("settings/pushbutton00"), engine::ui::PressResult::PRESSED);
    recorder()->clear();
    manager()->setBackgroundTimeInit();
    EXPECT_EQ(recorder()->count("showLocalNotification"), 15u);
}

TEST_F(StatusTest, StrangeStoredSwitchShowsTheDefaultAndSaysSo) {
    UserDefaultCache::getInstance()->setBoolForKey("bgm", false);
    sqlite3* db = DataManager::getInstance()->openDB();
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "update booldata set value='sometimes' where key='bgm'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    UserDefaultCache::getInstance()->resetForTests();
    UserDefaultCache::getInstance()->loadSql();
    openStatus();
    bool said = false;
    for (const host::RecordedCall& call : recorder()->callsTo("clash_log"))
        for (const host::Value& arg : call.args)
            if (const auto* line = std::get_if<std::string>(&arg))
                said = said || line->find("stored boolean \"bgm\" is not a whole number") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_EQ(picture("bgm/pushbutton00"), "ui_pushbutton00_1_eng.png");
    EXPECT_EQ(picture("bgm/pushbutton01"), "ui_pushbutton01_0_eng.png");
}

TEST_F(StatusTest, BoostVideoAsksForRewardTwoAndPausesTheFarm) {
    recorder()->answer("isMovie", true);
    openStatus();
    auto* movie = dynamic_cast<engine::ui::Widget*>(at("boostmenu/moviebutton"));
    ASSERT_NE(movie, nullptr);
    EXPECT_TRUE(movie->isTouchEnabled());
    EXPECT_NE(movie->getActionByTag(engine::ui::Widget::kScaleAnimeTag), nullptr);
    // The button blinks between its pictures each half second.
    std::vector<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        seen.push_back(picture("boostmenu/moviebutton"));
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), "ui_sharebutton02.png"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "ui_sharebutton03.png"), seen.end());

    recorder()->clear();
    ASSERT_EQ(press("boostmenu/moviebutton"), engine::ui::PressResult::PRESSED);
    EXPECT_EQ(manager()->getData().movieRequest, 2);
    EXPECT_EQ(recorder()->count("showMovie"), 1u);
    EXPECT_TRUE(manager()->isPaused());

    // No video ready: grey, still, and a press does nothing.
    recorder()->answer("isMovie", false);
    frames(2);
    EXPECT_FALSE(movie->isTouchEnabled());
    EXPECT_EQ(movie->getActionByTag(engine::ui::Widget::kScaleAnimeTag), nullptr);
    EXPECT_EQ(press("boostmenu/moviebutton"), engine::ui::PressResult::DISABLED);
}

}  // namespace
}  // namespace menutest
