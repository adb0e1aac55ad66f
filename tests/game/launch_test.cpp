// The launch sequence and the main scene: the design width chosen by aspect ratio, the
// search paths, the strips around the play area, the back key, going to the background
// and returning, and a farm layout that is missing or broken.
#include <filesystem>
#include <fstream>

#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Scene/GameApp.h"
#include "Classes/Scene/MainScene.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

// These tests call the application's own entry points (launching, background, foreground) and then
// read the outcome from outside: the running scene, the stored values, the recorded host calls and
// the log lines.
class LaunchTest : public GameTest {
protected:
    // Null both when no scene runs and when the scene has no "base" child, so callers assert the
    // result before they use it.
    engine::Node* base() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene ? scene->getChildByName("base") : nullptr;
    }
};

struct GeometryCase {
    float w, h;
    float designWidth;
    bool tablet;
};

// The limit between phone and tablet is height / width = 1.765 and belongs to the tablet side:
// 1765 / 1000 gives 854, while 1766 / 1000 already gives 640.
TEST_F(LaunchTest, DesignWidthFollowsTheAspectRatio) {
    const GeometryCase cases[] = {
            {1080, 1920, 640, false},  // 1.777...
            {1536, 2048, 854, true},   // 1.333...
            {1000, 1765, 854, true},   // exactly 1.765: tablet
            {640, 1136, 640, false},  {1000, 1766, 640, false},
    };
    for (const GeometryCase& c : cases) {
        // Starts as the opposite of the expected flag, so a call that forgot to write its output
        // argument would fail instead of passing by luck.
        bool tablet = !c.tablet;
        EXPECT_EQ(GameApp::chooseDesignWidth(c.w, c.h, tablet), c.designWidth) << c.w << "x" << c.h;
        EXPECT_EQ(tablet, c.tablet) << c.w << "x" << c.h;
    }
}

// The expected geometry of one strip, in the coordinates of the "base" layer. The vertical anchor
// matters for reading y: with anchorY 1, y is the strip's top edge, with 0 its bottom edge.
struct StripCase {
    const char* name;
    float width, height, anchorY, x, y;
};

// The ASSERT inside returns from this helper alone, which is why it must be void. A missing strip
// ends the loop and fails the test, but the caller carries on with its next line.
void expectStrips(engine::Node* layer, const std::vector<StripCase>& strips) {
    for (const StripCase& s : strips) {
        // A child of the right name but of another type also gives null here, so the assertion
        // covers both cases.
        auto* strip = dynamic_cast<engine::Sprite*>(layer->getChildByName(s.name));
        ASSERT_NE(strip, nullptr) << s.name;
        EXPECT_FLOAT_EQ(strip->getContentSize().width, s.width) << s.name;
        EXPECT_FLOAT_EQ(strip->getContentSize().height, s.height) << s.name;
        EXPECT_FLOAT_EQ(strip->getAnchorPoint().y, s.anchorY) << s.name;
        EXPECT_FLOAT_EQ(strip->getPositionX(), s.x) << s.name;
        EXPECT_FLOAT_EQ(strip->getPositionY(), s.y) << s.name;
        EXPECT_EQ(strip->getLocalZOrder(), MainScene::kStripZ);
        EXPECT_TRUE(strip->isTextureRepeat());
        EXPECT_EQ(strip->getColor().r, 120);
    }
}

TEST_F(LaunchTest, PhoneLaunchBuildsTheFarmWithTopAndBottomStrips) {
    launch(640, 1136);
    engine::Director* director = engine::Director::getInstance();
    // One sixtieth of a second as a float, the step behind the 60 frames per second that the frame
    // counts in these tests rely on.
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 0.016666668f);
    EXPECT_FLOAT_EQ(director->getDesignResolutionSize().width, 640);
    EXPECT_EQ(director->getResolutionPolicy(), engine::ResolutionPolicy::FIXED_WIDTH);
    EXPECT_FALSE(is_iPad());
    std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    ASSERT_EQ(paths.size(), 22u);

    engine::Node* layer = base();
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->getPositionX(), 0);
    engine::Node* farm = layer->getChildByName("MainScene");
    ASSERT_NE(farm, nullptr);
    EXPECT_FLOAT_EQ(farm->getPositionY(), 100);  // g = 0, b = 100
    EXPECT_NE(farm->getChildByName("pig"), nullptr);
    ASSERT_NE(layer->getChildByName("menu"), nullptr);
    EXPECT_EQ(layer->getChildByName("menu")->getLocalZOrder(), MainScene::kMenuZ);
    EXPECT_NE(layer->getChildByName("db"), nullptr);
    EXPECT_NE(layer->getChildByName("webview"), nullptr);
    EXPECT_NE(GameManager::getInstance()->getPopupLayer(), nullptr);
    // "under" hangs from y = 100 with a height of 100 and so covers 0 to 100, just below the farm
    // at y = 100. "upper" has no height left: the visible height equals the 1136 of the play area,
    // but the strip must still exist.
    expectStrips(layer, {{"upper", 640, 0, 1, 0, 1136}, {"under", 640, 100, 1, 0, 100}});
    EXPECT_EQ(recorder->count("ironBanner"), 1u);

    // The launch registered the actors and the hints: the tutorial's first hint is open and
    // the pig house makes pigs.
    EXPECT_NE(GameManager::getInstance()->getPopupLayer()->getChildByName("tutorial_popup0"), nullptr);
    GameManager::getInstance()->createPigs(0, true);
    EXPECT_EQ(GameManager::getInstance()->getPigsNum(), 1);
}

// 2048 / 1536 is about 1.33, below the limit, so the design width becomes 854 and the 640 wide
// play area has 214 units to spare beside it.
TEST_F(LaunchTest, TabletLaunchCentresThePlayAreaWithSideStrips) {
    launch(1536, 2048);
    EXPECT_TRUE(is_iPad());
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    EXPECT_FLOAT_EQ(visible.width, 854);
    // The spare height is halved and cut to a whole number, as the strips are expected to be: a
    // visible height of 1139 would give (1139 - 1136) * 0.5 = 1.5 and so g = 1.
    const float g = static_cast<float>(static_cast<int>((visible.height - 1136) * 0.5f));
    engine::Node* layer = base();
    ASSERT_NE(layer, nullptr);
    // Half of the spare width: (854 - 640) / 2 = 107.
    EXPECT_FLOAT_EQ(layer->getPositionX(), 107);
    // The strips are children of the shifted layer, so their x counts from 107. The left one at
    // -107 starts at the screen's edge; the right one at 854 - 214 = 640 starts at 747 on screen
    // and ends at 854.
    expectStrips(layer, {{"left", 107, visible.height, 0, -107, 0},
                         {"right", 107, visible.height, 0, visible.width - 214, 0},
                         {"down", 854, g + 100, 1, 0, g + 100},
                         {"up", 854, g, 1, 0, visible.height}});
}

// Counts the alerts whose first argument is the quit question and passes over others.
// host::toString puts strings in quotes, hence the escaped quotes in the comparison.
size_t quitAlerts(const host::RecordingHost& recorder) {
    size_t count = 0;
    for (const auto& call : recorder.callsTo("showAlert"))
        if (host::toString(call.args[0]) == "\"アプリを終了しますか？\"") ++count;
    return count;
}

// The launch is done by hand, step by step, because the test has to stop while the splash is still
// showing.
TEST_F(LaunchTest, BackKeyDuringTheSplashDoesNothingAndOnTheFarmAsks) {
    engine::Director::getInstance()->setFrameSize(640, 1136);
    GameApp::getInstance()->applicationDidFinishLaunching();
    frames(2);
    engine::Director::getInstance()->dispatchKeyTap(engine::KeyCode::KEY_BACK);
    frames(2);
    EXPECT_EQ(quitAlerts(*recorder), 0u);
    // A farm past its tutorial opens no hints.
    UserDefaultCache::getInstance()->setIntegerForKey(gmkey::kTutorial, kTutorialFinished);
    handOverToFarm();
    engine::Director::getInstance()->dispatchKeyTap(engine::KeyCode::KEY_BACK);
    frames(2);
    EXPECT_EQ(quitAlerts(*recorder), 1u);
}

// Entering the background stops the director: the five frames asked for add nothing, and the total
// stays at the two run before. After the return the launch must still get to the farm.
TEST_F(LaunchTest, BackgroundDuringTheSplashIsHarmless) {
    engine::Director::getInstance()->setFrameSize(640, 1136);
    GameApp::getInstance()->applicationDidFinishLaunching();
    frames(2);
    GameApp::getInstance()->applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    frames(5);  // no frame runs in the background
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), 2u);
    GameApp::getInstance()->applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    handOverToFarm();
}

// The same trip to the background and back is made twice, first with a video running and then
// after it has ended. The count is not cleared in between, so the final 1 belongs to the second
// return.
TEST_F(LaunchTest, ReturningShowsAnInterstitialOnlyWithoutAVideo) {
    // Set before the launch, so the host already reports an interstitial as ready when the game
    // asks.
    recorder->answer("isInterstitial", true);
    launch(640, 1136);
    GameManager* gm = GameManager::getInstance();
    // Waits out the minimum gap between interstitials, so that in the first half the video is the
    // remaining reason for showing none.
    frames(AdUtils::kInterstitialGapFrames + 10);
    gm->startMovie();
    GameApp::getInstance()->applicationDidEnterBackground();
    GameApp::getInstance()->applicationWillEnterForeground();
    frames(10);
    EXPECT_EQ(recorder->count("showInterstitial"), 0u);
    gm->endMovie();
    GameApp::getInstance()->applicationDidEnterBackground();
    GameApp::getInstance()->applicationWillEnterForeground();
    frames(10);
    EXPECT_EQ(recorder->count("showInterstitial"), 1u);
}

// Adding to the stock does not store it; going to the background does. A change made shortly
// before the player leaves must therefore be written by that callback.
TEST_F(LaunchTest, LeavingStoresTheStock) {
    launch(640, 1136);
    GameManager::getInstance()->addStockCoin(55);
    GameApp::getInstance()->applicationDidEnterBackground();
    EXPECT_EQ(UserDefaultCache::getInstance()->getStringForKey(gmkey::kStockCoin, ""), "55");
    GameApp::getInstance()->applicationWillEnterForeground();
}

TEST_F(LaunchTest, MissingOrBrokenFarmLayoutLeavesAnEmptyFarm) {
    engine::Director::getInstance()->setFrameSize(640, 1136);
    // The scene is created here without the application's launch, so the design size has to be set
    // by hand.
    engine::Director::getInstance()->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::FIXED_WIDTH);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The file utilities are shared by the whole process, so the original root is kept and put
    // back before the scene runs.
    const std::string root = files->getResourceRoot();
    // No layouts at all.
    files->setResourceRoot(dataDir);
    files->setSearchPaths({dataDir});
    // Cleared right before the scene is created, so the counts below cover that one call.
    logs.clear();
    engine::Scene* scene = MainScene::createScene();
    ASSERT_NE(scene, nullptr);
    // One line for the farm (the menu's own layout is missing too, and says so itself).
    EXPECT_EQ(loggedCount("MainScene"), 1);
    EXPECT_EQ(loggedCount("no layout file for \"MainScene\""), 1);
    // A file that is not JSON.
    std::filesystem::create_directories(dataDir + "/layouts");
    std::filesystem::create_directories(dataDir + "/res/layouts");
    // The text stops in the middle of an object. It is put in both folders, so a look-up in either
    // one meets the broken file.
    for (const char* path : {"/layouts/MainScene.json", "/res/layouts/MainScene.json"})
        std::ofstream(dataDir + path) << "{ \"type\": \"Node\", ";
    // Made behind the file look-ups' back, as a broken install would have them from the start.
    files->forgetFoundFiles();
    logs.clear();
    scene = MainScene::createScene();
    ASSERT_NE(scene, nullptr);
    // The two counts belong together: one line names the layout, and one line gives the reason, so
    // a failure is neither silent nor reported twice.
    EXPECT_EQ(loggedCount("MainScene"), 1);
    EXPECT_EQ(loggedCount("not valid JSON"), 1);
    files->setResourceRoot(root);
    // Runs the scene made from the broken file for a few frames: an empty farm has to survive its
    // frame step, not just its creation.
    engine::Director::getInstance()->runWithScene(scene);
    frames(3);
    EXPECT_NE(GameManager::getInstance(), nullptr);
}

}  // namespace
}  // namespace gametest
