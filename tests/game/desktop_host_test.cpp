// The desktop host: a video is shown as a countdown and reported from the host's thread,
// alerts are dialogs whose clicks come back through the native callback, and the host's
// services write their files in the data directory.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Alert/AlertViewManager.h"
#include "apps/desktop/CrashLog.h"
#include "apps/desktop/DesktopHost.h"
#include "engine/director/Director.h"
#include "host/HostBridge.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class DesktopHostTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        desktopHost = std::make_shared<desktop::DesktopHost>();
        host::setHost(desktopHost);
    }
    void TearDown() override {
        desktopHost->drain();
        GameTest::TearDown();
        desktopHost.reset();
    }
    // Frames as the program runs them: the host's reports are in before each frame.
    void hostFrames(int n) {
        for (int i = 0; i < n; ++i) {
            desktopHost->drain();
            frames(1);
        }
    }
    std::string file(const std::string& name) {
        std::ifstream in(dataDir + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::shared_ptr<desktop::DesktopHost> desktopHost;
};

TEST_F(DesktopHostTest, VideoCountsDownThenPaysTheRewardOnce) {
    GameManager* gm = bareFarm();
    hostFrames(2);
    EXPECT_TRUE(AdUtils::isMovie());
    gm->movieRequest(5);
    AdUtils::showMovie();
    hostFrames(2);
    EXPECT_TRUE(gm->isPaused());
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    EXPECT_NE(scene->getChildByName("host_movie"), nullptr);
    hostFrames(desktop::DesktopHost::kMovieFrames + 3);
    EXPECT_EQ(scene->getChildByName("host_movie"), nullptr);
    EXPECT_EQ(gm->getDogCount(), 1);
    EXPECT_EQ(gm->getMovieStatus(), 0);
    EXPECT_FALSE(gm->isPaused());
}

TEST_F(DesktopHostTest, AlertDialogClickComesBackThroughTheCallback) {
    bareFarm();
    hostFrames(1);
    int pressed = -1;
    AlertViewManager::getInstance()->showAlertView(
            "title", "message", [&](AlertViewManager::ButtonType b) { pressed = b; }, AlertViewManager::TWO, "left",
            "right");
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(scene->getChildByName("host_alert"), nullptr);
    engine::Size size = engine::Director::getInstance()->getVisibleSize();
    // The second button sits at two thirds of the width, a third of the height.
    engine::Director::getInstance()->dispatchTouchBegan(1, engine::Vec2(size.width * 2 / 3, size.height / 3));
    engine::Director::getInstance()->dispatchTouchEnded(1, engine::Vec2(size.width * 2 / 3, size.height / 3));
    hostFrames(3);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(scene->getChildByName("host_alert"), nullptr);
}

TEST_F(DesktopHostTest, ServicesWriteTheirFiles) {
    bareFarm();
    AdUtils::sendEvent("start", false);
    host::callVoid("showLocalNotification", "(Ljava/lang/String;II)V", {std::string("hello"), 600, 0});
    host::callVoid("clash_log", "(Ljava/lang/String;Ljava/lang/String;)V", {std::string("id"), std::string("oops")});
    EXPECT_NE(file("host-events.log").find("event \"start\" false"), std::string::npos);
    EXPECT_NE(file("host-notifications.log").find("show 0 after 600s \"hello\""), std::string::npos);
    // The game's log lines are not crashes: they go to their own file, crash.log stays away.
    EXPECT_NE(file(desktop::DesktopHost::kGameLogFile).find("id oops"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dataDir + "/crash.log"));
    auto id = host::callString("createUserId", "()Ljava/lang/String;");
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(id->size(), 36u);
    EXPECT_EQ((*id)[14], '4');
}

TEST(CrashLogDeathTest, AFatalSignalIsWrittenToTheCrashLogAndStillEndsTheProcess) {
    // The child is forked from here, so it writes into the folder made below.
    ::testing::FLAGS_gtest_death_test_style = "fast";
    char pattern[] = "/tmp/pigfarm-crashlog-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = std::string(pattern) + "/";
    for (int number : {SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(number);
        std::filesystem::remove(dir + desktop::kCrashLogFile);
        EXPECT_EXIT(
                {
                    desktop::installCrashLog(dir);
                    std::raise(number);
                },
                ::testing::KilledBySignal(number), "");
        std::ifstream in(dir + desktop::kCrashLogFile);
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(log.rfind("crash: signal " + std::to_string(number) + " (" + sigabbrev_np(number) + ")\n", 0), 0u)
                << log;
        // The stack's return addresses follow.
        EXPECT_GT(std::count(log.begin(), log.end(), '\n'), 2) << log;
    }
    std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace gametest
