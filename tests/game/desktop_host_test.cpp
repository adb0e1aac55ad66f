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

// Puts the real desktop host in place of the recording one, so host calls lead to overlays in the
// running scene and to files, and recorder no longer sees them. Reports come back from the host's
// own thread, which is why these tests step with hostFrames() and not with frames().
class DesktopHostTest : public GameTest {
protected:
    void SetUp() override {
        // The base goes first because the host needs the environment and its data directory.
        GameTest::SetUp();
        useHost({});
    }
    // Settings are given at construction, so other settings mean a new host. The old one is
    // drained first so that none of its reports turns up after the switch; on the first call there
    // is none.
    void useHost(const desktop::AdSettings& ads) {
        if (desktopHost) desktopHost->drain();
        desktopHost = std::make_shared<desktop::DesktopHost>(ads);
        host::setHost(desktopHost);
    }
    // Began and ended at one point with the same id make a tap; each tap takes a new id so that it
    // cannot be mixed up with an earlier one.
    void touchAt(const engine::Vec2& at) {
        engine::Director::getInstance()->dispatchTouchBegan(++touchId, at);
        engine::Director::getInstance()->dispatchTouchEnded(touchId, at);
    }
    int touchId = 0;
    void TearDown() override {
        // The order matters: outstanding reports are taken in while the engine they go to still
        // exists, then the game is torn down, and the fixture lets go of the host last.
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
    // A missing file reads as an empty text, so a check that something is absent also passes when
    // the file was never written.
    std::string file(const std::string& name) {
        std::ifstream in(dataDir + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::shared_ptr<desktop::DesktopHost> desktopHost;
};

// Follows one video through its whole course: the farm pauses under the overlay, and when the
// countdown ends the overlay goes, one dog is paid and the farm runs again.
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
    // The default is 180 frames, so this runs 183; the spare ones give the host's report time to
    // come back and be applied.
    hostFrames(desktop::AdSettings{}.movieFrames + 3);
    EXPECT_EQ(scene->getChildByName("host_movie"), nullptr);
    EXPECT_EQ(gm->getDogCount(), 1);
    EXPECT_EQ(gm->getMovieStatus(), 0);
    EXPECT_FALSE(gm->isPaused());
}

// After the tap the test still waits out the full length, so a reward paid at the countdown's
// normal end would be noticed.
TEST_F(DesktopHostTest, SkippedVideoGivesNothingAndTheFarmRunsOn) {
    GameManager* gm = bareFarm();
    hostFrames(2);
    const int64_t dogs = gm->getDogCount();
    gm->movieRequest(5);
    AdUtils::showMovie();
    hostFrames(2);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    engine::Node* overlay = scene->getChildByName("host_movie");
    ASSERT_NE(overlay, nullptr);
    engine::Node* skip = overlay->getChildByName("host_movie_skip");
    ASSERT_NE(skip, nullptr);
    // The button's position within the overlay is used as a screen point, which holds as long as
    // the overlay sits unscaled at the origin.
    touchAt(skip->getPosition());
    hostFrames(desktop::AdSettings{}.movieFrames + 3);
    EXPECT_EQ(scene->getChildByName("host_movie"), nullptr);
    EXPECT_EQ(gm->getDogCount(), dogs);
    EXPECT_FALSE(gm->isPaused());
    // The next video can be asked for: the skipped one no longer counts as playing.
    EXPECT_EQ(gm->getMovieStatus(), 0);
    EXPECT_EQ(desktopHost->moviesWatched(), 0);
    // Skipping is the player's choice and must not be reported as a failed video.
    EXPECT_EQ(file("host-events.log").find("movieError"), std::string::npos);
}

// With movieFailEvery at 2, the first video plays and the second fails. The new host starts its
// own count, so videos of the one from SetUp do not matter.
TEST_F(DesktopHostTest, EveryNthVideoFailsWithTheRetryAlert) {
    desktop::AdSettings ads;
    ads.movieFailEvery = 2;
    ads.movieFrames = 30;
    ads.skipButton = false;
    useHost(ads);
    GameManager* gm = bareFarm();
    hostFrames(2);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    gm->movieRequest(5);
    AdUtils::showMovie();  // the first plays to its end
    hostFrames(2);
    ASSERT_NE(scene->getChildByName("host_movie"), nullptr);
    // The overlay itself is there, so the missing child shows that skipButton = false took effect.
    EXPECT_EQ(scene->getChildByName("host_movie")->getChildByName("host_movie_skip"), nullptr);
    hostFrames(ads.movieFrames + 3);
    EXPECT_EQ(gm->getDogCount(), 1);
    EXPECT_EQ(desktopHost->moviesWatched(), 1);
    gm->movieRequest(5);
    AdUtils::showMovie();  // the second fails: no video, the error alert instead
    hostFrames(3);
    EXPECT_EQ(scene->getChildByName("host_movie"), nullptr);
    EXPECT_NE(scene->getChildByName("host_alert"), nullptr);
    EXPECT_NE(file("host-events.log").find("movieError"), std::string::npos);
    // Still the one dog of the first video: a failure pays nothing.
    EXPECT_EQ(gm->getDogCount(), 1);
}

// The game asks the current host each time and keeps no answer: after the second useHost() both
// values change without a frame in between.
TEST_F(DesktopHostTest, ReadinessFollowsTheSettings) {
    desktop::AdSettings ads;
    ads.movieReady = false;
    ads.interstitialReady = false;
    useHost(ads);
    bareFarm();
    EXPECT_FALSE(AdUtils::isMovie());
    EXPECT_FALSE(AdUtils::isInterstitial());
    useHost({});
    EXPECT_TRUE(AdUtils::isMovie());
    EXPECT_TRUE(AdUtils::isInterstitial());
}

// Each row gives the JSON text, whether it is accepted, and the settings expected afterwards.
// Seconds become frames at 60 a second, so 1.5 gives 90 and the default of 180 is three seconds. A
// missing "ads" member is fine and leaves the defaults; a wrong type, a zero length, a negative
// count or broken JSON is refused, and the defaults stand there too.
TEST(AdSettings, ReadsTheAdsMemberAndRefusesBadValues) {
    struct Case {
        const char* text;
        bool ok;
        int movieFrames;
        int failEvery;
        bool skip;
    };
    const Case cases[] = {
            {R"({})", true, 180, 0, true},
            {R"({"game_server": {}})", true, 180, 0, true},
            {R"({"ads": {"movie_seconds": 1.5, "movie_fail_every": 3, "skip_button": false}})", true, 90, 3, false},
            {R"({"ads": {"movie_seconds": 0}})", false, 180, 0, true},
            {R"({"ads": {"movie_seconds": "long"}})", false, 180, 0, true},
            {R"({"ads": {"movie_fail_every": -1}})", false, 180, 0, true},
            {R"({"ads": {"skip_button": 1}})", false, 180, 0, true},
            {R"({"ads": []})", false, 180, 0, true},
            {R"([1, 2])", false, 180, 0, true},
            {R"({"ads": )", false, 180, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        desktop::AdSettings ads;
        std::string error;
        EXPECT_EQ(desktop::parseAdSettings(c.text, "test.json", ads, error), c.ok);
        // The error text must be filled exactly when parsing fails, so a caller may rely on either
        // sign.
        EXPECT_EQ(error.empty(), c.ok) << error;
        EXPECT_EQ(ads.movieFrames, c.movieFrames);
        EXPECT_EQ(ads.movieFailEvery, c.failEvery);
        EXPECT_EQ(ads.skipButton, c.skip);
    }
}

// The dialog is in the scene as soon as showAlertView returns, but the answer takes the way
// through the host's report, so frames must run before pressed changes.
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
    // With a visible size of 640 x 1136 the tap lands at about (427, 379). Buttons are numbered
    // from 0, so the right one reports 1.
    engine::Director::getInstance()->dispatchTouchEnded(1, engine::Vec2(size.width * 2 / 3, size.height / 3));
    hostFrames(3);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(scene->getChildByName("host_alert"), nullptr);
}

// Alerts that come while one is up stack: the newest shows over the darkened game, each is
// answered in turn (the back key gives the last button, a click the button clicked), the one
// under shows again once the one above is answered, and the game hears neither the touches
// nor the back key meanwhile.
TEST_F(DesktopHostTest, StackedAlertsShowTheNewestAndAreAnsweredInTurnByBackKeyAndClick) {
    GameManager* gm = bareFarm();
    hostFrames(1);
    // Each answer is stored as the alert's letter and the button's number, so one list shows both
    // who answered and in what order.
    std::vector<std::pair<char, int>> answers;
    AlertViewManager* alerts = AlertViewManager::getInstance();
    alerts->showAlertView(
            "first", "the first alert", [&](AlertViewManager::ButtonType b) { answers.emplace_back('a', b); },
            AlertViewManager::TWO, "yes", "no");
    alerts->showAlertView(
            "second",
            "a message long enough to need more than one line in the dialog box, which it must wrap inside "
            "the box and never cut at the screen's edges",
            [&](AlertViewManager::ButtonType b) { answers.emplace_back('b', b); }, AlertViewManager::TWO, "go", "stay");
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    // Collects every dialog, hidden ones too, in child order with the oldest first; a lookup by
    // name would give just one of them.
    auto shown = [scene] {
        std::vector<engine::Node*> nodes;
        for (engine::Node* child : scene->getChildren())
            if (child->getName() == "host_alert") nodes.push_back(child);
        return nodes;
    };
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_FALSE(shown()[0]->isVisible());
    EXPECT_TRUE(shown()[1]->isVisible());
    // Every label of the dialog shown lies inside the screen.
    const engine::Size size = director->getVisibleSize();
    // Only the left and right edges are checked, as these are what a long line would cross if it
    // were not wrapped.
    for (engine::Node* child : shown()[1]->getChildren()) {
        const engine::Rect box = child->getBoundingBox();
        EXPECT_GE(box.getMinX(), 0.0f) << child->getName();
        EXPECT_LE(box.getMaxX(), size.width) << child->getName();
    }

    director->dispatchKeyTap(engine::KeyCode::KEY_BACK);
    hostFrames(3);
    // One key press must answer one alert: 'b' with 1, the last of its two buttons, while 'a'
    // stays open.
    EXPECT_EQ(answers, (std::vector<std::pair<char, int>>{{'b', 1}}));
    EXPECT_FALSE(gm->getBackKeyReleasedRequest()) << "the game heard the back key meant for the alert";
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_TRUE(shown()[0]->isVisible());

    // A third of the width is the first button's place, hence the 0 in the answer of 'a'.
    const engine::Vec2 first(size.width / 3, size.height / 3);
    director->dispatchTouchBegan(1, first);
    director->dispatchTouchEnded(1, first);
    hostFrames(3);
    EXPECT_EQ(answers, (std::vector<std::pair<char, int>>{{'b', 1}, {'a', 0}}));
    EXPECT_TRUE(shown().empty());
}

// Calls the services through the bridge by name and signature and reads the files right
// afterwards, with no drain or frame between, so each service must have written its line by the
// time the call returns.
TEST_F(DesktopHostTest, ServicesWriteTheirFiles) {
    bareFarm();
    AdUtils::sendEvent("start", false);
    // Of the two numbers the first is the delay in seconds and the second the one logged after
    // "show", as the expected "show 0 after 600s" tells.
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
    // In the 36-character UUID form, groups of 8 and 4 digits with their hyphens fill places 0 to
    // 13, so place 14 is the version digit; 4 marks a random id.
    EXPECT_EQ((*id)[14], '4');
}

// The handler is installed only in the forked child, so the test process keeps its own signal
// handling. KilledBySignal demands that the child really dies of the signal after writing the log,
// and not by an ordinary exit.
TEST(CrashLogDeathTest, AFatalSignalIsWrittenToTheCrashLogAndStillEndsTheProcess) {
    // The child is forked from here, so it writes into the folder made below.
    ::testing::FLAGS_gtest_death_test_style = "fast";
    // Must be a writable array, since mkdtemp puts the real folder name in place of the X's.
    char pattern[] = "/tmp/pigfarm-crashlog-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = std::string(pattern) + "/";
    for (int number : {SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(number);
        // Removes the log of the previous signal, which could otherwise pass for this one's.
        std::filesystem::remove(dir + desktop::kCrashLogFile);
        EXPECT_EXIT(
                {
                    desktop::installCrashLog(dir);
                    std::raise(number);
                },
                ::testing::KilledBySignal(number), "");
        std::ifstream in(dir + desktop::kCrashLogFile);
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // rfind with start 0 matches only at the beginning, so this is a prefix test. sigabbrev_np
        // leaves out "SIG": on Linux, SIGSEGV gives "crash: signal 11 (SEGV)".
        EXPECT_EQ(log.rfind("crash: signal " + std::to_string(number) + " (" + sigabbrev_np(number) + ")\n", 0), 0u)
                << log;
        // The stack's return addresses follow.
        EXPECT_GT(std::count(log.begin(), log.end(), '\n'), 2) << log;
    }
    std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace gametest
