// The clock check against the world-time service and the splash flow: its three results,
// the settings download into the writable directory and its alert, the saved document of an
// earlier start, the one-second minimum and the hand-over to the main scene.
#include <filesystem>
#include <fstream>

#include "Classes/Pigs/GameManager.h"
#include "Classes/Scene/SplashScene.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/GameData.h"
#include "Classes/System/Network/NetworkSetup.h"
#include "Classes/System/Network/NtpChecker.h"
#include "Classes/System/Network/ServerSettings.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "tests/netgame/NetFixture.h"

namespace nettest {
namespace {

// Something to notify: records each result it is given.
class ResultSink : public engine::Node {
public:
    // The returned sink is handed to the autorelease pool, so a caller that needs it beyond the
    // current frame must retain it, as checkOnce does.
    static ResultSink* create() {
        auto* sink = new ResultSink();
        sink->init();
        sink->autorelease();
        return sink;
    }
    // Results are appended rather than overwritten, so a second notification for the same check
    // can be detected.
    void take(NtpResult result) { results.push_back(result); }
    std::vector<NtpResult> results;
};

class NtpTest : public NetTest {
protected:
    // One check against the service as it is set now.
    NtpResult checkOnce() {
        ResultSink* sink = ResultSink::create();
        sink->retain();
        frames(1);  // the autorelease pool lets go; the test holds the only reference
        // From here on there are two references, the test's and the checker's. The checker's own
        // reference is what keeps a target alive while the reply is under way.
        NtpChecker::getInstance()->check(sink, &ResultSink::take);
        // The checker keeps the object until it has been told.
        EXPECT_EQ(sink->getReferenceCount(), 2u);
        const bool answered = pumpUntil([&] { return !sink->results.empty(); });
        EXPECT_TRUE(answered);
        // Once the result is delivered the checker must have dropped its reference; a count still
        // at 2 would mean the object leaks after each check.
        EXPECT_EQ(sink->getReferenceCount(), 1u);
        // front() on an empty vector is undefined, so a check that never reported falls back to
        // NTP_NO_ANSWER. The EXPECT_TRUE above has failed the test by then, even where the caller
        // expects that very result.
        NtpResult result = answered ? sink->results.front() : NTP_NO_ANSWER;
        EXPECT_LE(sink->results.size(), 1u);
        sink->release();
        return result;
    }
};

struct ClockCase {
    const char* name;
    // Seconds to add to the device time to get the service time, so a negative value means the
    // device runs ahead: -299 is a device 299 s ahead.
    long long serviceMinusDevice;
    NtpResult expected;
};

TEST_F(NtpTest, DeviceClockIsJudgedAgainstTheServiceTime) {
    // The limit is the same in both directions and lies between 299 and 300: a difference of 299 s
    // is still in time, and exactly 300 s is already off.
    const ClockCase cases[] = {
            {"same time", 0, NTP_IN_TIME},
            {"device 299 s ahead", -299, NTP_IN_TIME},
            {"device 299 s behind", 299, NTP_IN_TIME},
            {"device 300 s ahead", -300, NTP_OFF_TIME},
            {"device 300 s behind", 300, NTP_OFF_TIME},
            {"device a year off", 365LL * 86400, NTP_OFF_TIME},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        server->setFixedUnixtime(static_cast<long long>(deviceTime) + c.serviceMinusDevice);
        EXPECT_EQ(checkOnce(), c.expected);
    }
}

TEST_F(NtpTest, RepliesWithoutAUsableTimeGiveNoAnswer) {
    server->setTimeReply(devserver::TimeReply::Missing);
    EXPECT_EQ(checkOnce(), NTP_NO_ANSWER);
    server->setTimeReply(devserver::TimeReply::Null);
    EXPECT_EQ(checkOnce(), NTP_NO_ANSWER);
    // The reply is set back to normal before the service is cut, so the missing connection is the
    // only possible cause of the last result.
    server->setTimeReply(devserver::TimeReply::Normal);
    cutWorldTime();
    EXPECT_EQ(checkOnce(), NTP_NO_ANSWER);
}

// Input and expected result of one call to judge(): whether the transfer worked, the HTTP status,
// the raw body and the judgement.
struct ReplyCase {
    const char* name;
    bool transferred;
    long status;
    std::string body;
    NtpResult expected;
};

TEST_F(NtpTest, JudgementOfEachKindOfReply) {
    // With the device at 1790000000, a service time of 1790000100 differs by 100 s and is in time.
    // 1790000299.9 still stays below the limit of 300, while 1789999700 is exactly 300 s behind
    // and therefore off. Numbers too large for int64 are times, only absurd ones, so they must
    // give NTP_OFF_TIME and not NTP_NO_ANSWER.
    const int64_t device = 1790000000;
    const ReplyCase cases[] = {
            {"good", true, 200, R"({"unixtime":1790000100})", NTP_IN_TIME},
            {"as a fraction", true, 200, R"({"unixtime":1790000299.9})", NTP_IN_TIME},
            {"off", true, 200, R"({"unixtime":1789999700})", NTP_OFF_TIME},
            {"far beyond int64", true, 200, R"({"unixtime":1e300})", NTP_OFF_TIME},
            {"huge unsigned", true, 200, R"({"unixtime":18446744073709551615})", NTP_OFF_TIME},
            {"no transfer", false, 0, R"({"unixtime":1790000000})", NTP_NO_ANSWER},
            {"status 500", true, 500, R"({"unixtime":1790000000})", NTP_NO_ANSWER},
            {"short body", true, 200, "{}", NTP_NO_ANSWER},
            {"not JSON", true, 200, "<html>", NTP_NO_ANSWER},
            {"not an object", true, 200, "[1790000000]", NTP_NO_ANSWER},
            {"missing", true, 200, R"({"client_ip":"1.2.3.4"})", NTP_NO_ANSWER},
            {"null", true, 200, R"({"unixtime":null})", NTP_NO_ANSWER},
            {"as text", true, 200, R"({"unixtime":"1790000000"})", NTP_NO_ANSWER},
            {"invalid UTF-8", true, 200, "{\"x\":\"\xc3\x28\",\"unixtime\":1790000000}", NTP_NO_ANSWER},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // judge() gets the device time as an argument, so these cases need no server, no frames
        // and no real clock.
        EXPECT_EQ(NtpChecker::judge(c.transferred, c.status, c.body, device), c.expected);
    }
}

TEST_F(NtpTest, NewerCheckReplacesAPendingOneWithoutAnObject) {
    // The type is spelled out because it cannot be deduced from nullptr. The second check starts
    // while this one may still be pending, and its sink must receive exactly its own result.
    NtpChecker::getInstance()->check<ResultSink>(nullptr, &ResultSink::take);
    EXPECT_EQ(checkOnce(), NTP_IN_TIME);
    // The first check's reply, if it came at all, notified nobody: checkOnce saw one result.
    frames(5);
}

// ---------------------------------------------------------------------------------------------
// The splash flow
// ---------------------------------------------------------------------------------------------

class SplashTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(640, 1136);
        director->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::FIXED_WIDTH);
        // This is the id the tests below look for, both under "login_user_id" in the store and in
        // the server's records.
        recorder->answer("createUserId", std::string("player-1"));
    }

    // Makes the splash the running scene and turns the main loop once, so the lookup can find it.
    // The result is null if the splash is not there after that frame.
    SplashScene* start() {
        engine::Scene* scene = SplashScene::createScene();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->mainLoop();
        return splash();
    }
    // Looks the splash up afresh on each call and gives null once another scene runs. Tests should
    // call it again after running frames and not keep the pointer, because the hand-over replaces
    // the scene.
    SplashScene* splash() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene ? dynamic_cast<SplashScene*>(scene->getChildByName("splash")) : nullptr;
    }
    // Both halves are needed: a GameManager must exist and the splash must no longer be in the
    // running scene.
    bool onFarm() const { return GameManager::getInstance() != nullptr && !splash(); }
    std::string savedSettings() const { return dataDir + "/init.json"; }
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // Tests call this before start(), so that the splash finds the document of an earlier run.
    void saveSettings(const std::string& text) const { std::ofstream(savedSettings()) << text; }
};

TEST_F(SplashTest, FreshStartDownloadsTheSettingsAndEntersTheFarmAfterASecond) {
    ASSERT_NE(start(), nullptr);
    // splash() is tested for null before it is used, because the scene may change during any of
    // the pumped frames.
    ASSERT_TRUE(pumpUntil([&] { return splash() && splash()->isReady(); }));
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(savedSettings()), server->settingsDocument());
    // Ready long before a second of frames has passed: the splash still waits.
    while (splash() && splash()->getElapsed() + 1.0f / 60.0f <= SplashScene::kMinimumSeconds) {
        // The loop runs a frame only while another 1/60 s keeps the elapsed time within the
        // minimum, so the splash has to survive each of these frames. With a minimum of 1 s, an
        // elapsed time of 0.95 allows one more frame (0.967), while 0.99 ends the loop (1.007).
        frames(1);
        ASSERT_NE(splash(), nullptr);
    }
    // This is the frame that passes the minimum. The splash is still the running scene after it,
    // which allows its elapsed time to be read once more.
    frames(1);
    ASSERT_NE(splash(), nullptr);
    const float handedAt = splash()->getElapsed();
    EXPECT_GT(handedAt, SplashScene::kMinimumSeconds);
    frames(1);  // the replacement takes effect at the start of the next frame
    EXPECT_TRUE(onFarm());
    EXPECT_TRUE(UserDefaultCache::getInstance()->isLoaded());
    // The fallback is false, so a true here must come from the store itself.
    EXPECT_TRUE(UserDefaultCache::getInstance()->getBoolForKey("first_start", false));
    EXPECT_EQ(alerts().size(), 0u);
    // The farm signs the player up.
    ASSERT_TRUE(
            pumpUntil([&] { return !UserDefaultCache::getInstance()->getStringForKey("login_user_id", "").empty(); }));
    EXPECT_EQ(UserDefaultCache::getInstance()->getStringForKey("login_user_id", ""), "player-1");
    EXPECT_EQ(server->records().count("signup"), 1);
}

TEST_F(SplashTest, ResetOnTheFarmSendsTheEventRecord) {
    start();
    UserDefaultCache* store = UserDefaultCache::getInstance();
    // Being on the farm is not enough: the sign-up reply arrives some frames later, and the event
    // record checked below has to carry the id it brings.
    ASSERT_TRUE(pumpUntil([&] { return onFarm() && !store->getStringForKey("login_user_id", "").empty(); }));
    GameManager::getInstance()->resetAround();
    ASSERT_TRUE(pumpUntil([&] { return server->records().count("log") == 1; }));
    // The rows hold each column as text, which is why the numbers are compared as strings.
    auto rows = server->records().rows("log");
    EXPECT_EQ(rows[0]["userId"], "player-1");
    EXPECT_EQ(rows[0]["reset"], "1");
    EXPECT_EQ(rows[0]["kind"], "0");
    EXPECT_EQ(rows[0]["value"], "1");
    // The farm that follows is already signed up: no second sign-up.
    frames(10);
    EXPECT_EQ(server->records().count("signup"), 1);
    EXPECT_EQ(alerts().size(), 0u);
}

TEST_F(SplashTest, ClockOffShowsTheAlertAndRetryChecksAgain) {
    // 300 s is the smallest difference that counts as off, so this also checks that the splash
    // uses the same limit as the checker.
    server->setFixedUnixtime(static_cast<long long>(deviceTime) + 300);
    start();
    ASSERT_TRUE(pumpUntil([&] { return alerts().size() == 1; }));
    ShownAlert alert = alerts()[0];
    EXPECT_EQ(alert.title, "");
    EXPECT_EQ(alert.message, "端末の時間に不正の疑いを検知しました。正規の時間に戻してから再度起動してください\n");
    // The order of the labels gives the index for press(): 0 tries again and 1 cancels.
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"再試行", "キャンセル"}));
    // At 1/60 s a frame this is two seconds, twice the minimum. The splash must still be waiting,
    // because only an accepted clock lets it go on.
    frames(120);
    EXPECT_NE(splash(), nullptr);
    EXPECT_FALSE(splash()->isReady());

    // Still off: the alert comes again.
    press(alert, 0);
    ASSERT_TRUE(pumpUntil([&] { return alerts().size() == 2; }));
    // Now the clock agrees; the flow goes on to the settings.
    server->setFixedUnixtime(static_cast<long long>(deviceTime) - 299);
    // alerts() keeps those already answered, so the second alert is at index 1, and a final count
    // of 2 proves that no third one came.
    press(alerts()[1], 0);
    ASSERT_TRUE(pumpUntil([&] { return onFarm(); }));
    EXPECT_EQ(alerts().size(), 2u);
}

TEST_F(SplashTest, CancelOnTheClockAlertEndsTheApplication) {
    server->setFixedUnixtime(static_cast<long long>(deviceTime) - 3600);
    start();
    ASSERT_TRUE(pumpUntil([&] { return alerts().size() == 1; }));
    press(alerts()[0], 1);
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
}

TEST_F(SplashTest, NoNetworkOnTheFirstStartAsksAndRetryDownloadsAgain) {
    // The time service is cut as well, yet the alert that appears is the one about the download. A
    // clock that could not be checked does not hold up the flow; only a clock found to be wrong
    // does.
    cutWorldTime();
    // The address is kept before the server is cut, so that the network can be brought back for
    // the second retry.
    const ServerEndpoint assets = ServerSettings::getInstance()->getAssetServer();
    cutAssetServer();
    start();
    ASSERT_TRUE(pumpUntil([&] { return alerts().size() == 1; }));
    ShownAlert alert = alerts()[0];
    EXPECT_EQ(alert.title, "");
    EXPECT_EQ(alert.message, "データのダウンロードに失敗しました\n電波を確認してみてください");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"再試行", "キャンセル"}));
    // A failed download must leave no file behind, or the next start would take it for a saved
    // document.
    EXPECT_FALSE(std::filesystem::exists(savedSettings()));

    // Retry with the network still down: asked again.
    press(alert, 0);
    ASSERT_TRUE(pumpUntil([&] { return alerts().size() == 2; }));
    // The network is back: the retry downloads, saves and goes on.
    ServerSettings::getInstance()->setAssetServer(assets);
    press(alerts()[1], 0);
    ASSERT_TRUE(pumpUntil([&] { return onFarm(); }));
    EXPECT_TRUE(std::filesystem::exists(savedSettings()));
}

TEST_F(SplashTest, NoNetworkWithSettingsSavedByAnEarlierStartStartsTheGame) {
    // The saved document has to exist before start(), since it is what the splash falls back on
    // when the download fails.
    saveSettings(R"({"review_version":"2.0.0"})");
    cutWorldTime();
    cutAssetServer();
    cutGameServer();
    start();
    ASSERT_TRUE(pumpUntil([&] { return onFarm(); }));
    EXPECT_EQ(alerts().size(), 0u);
    // The version exists only in the saved file, so finding it in GameData proves that the
    // fallback was read and not merely tolerated.
    EXPECT_EQ(GameData::getInstance()->getReviewVersion(), "2.0.0");
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(savedSettings()), R"({"review_version":"2.0.0"})");
}

TEST_F(SplashTest, DownloadThatDoesNotReadKeepsTheSavedSettings) {
    saveSettings(R"({"review_version":"2.0.0"})");
    std::filesystem::create_directories(dataDir + "/served/master");
    // The server started below takes "served" as its data folder and answers the settings path
    // from master/check.json inside it.
    std::ofstream(dataDir + "/served/master/check.json") << "<html>captive portal</html>";
    // A second server that hands out a page instead of the document.
    devserver::Options options;
    // Port 0 lets the system pick a free port. The real number is known only after start(), when
    // it goes into the asset server's address.
    options.httpsPort = 0;
    options.httpPort = 0;
    options.dbPath = dataDir + "/portal.db";
    // The certificate next to the test's CA file is used, so the connection itself can succeed and
    // the content is the only thing wrong.
    const std::string certDir = std::filesystem::path(caFile()).parent_path().string();
    options.certFile = certDir + "/server.crt";
    options.keyFile = certDir + "/server.key";
    options.dataDir = dataDir + "/served";
    options.logRequests = false;
    devserver::DevServer portal(options);
    std::string error;
    ASSERT_TRUE(portal.start(&error)) << error;
    ServerSettings::getInstance()->setAssetServer({"https", "127.0.0.1", portal.httpsPort()});
    start();
    ASSERT_TRUE(pumpUntil([&] { return onFarm(); }));
    // The transfer succeeds here, so this shows that the text is checked before it may replace the
    // saved file.
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(savedSettings()), R"({"review_version":"2.0.0"})");
    EXPECT_EQ(alerts().size(), 0u);
    // Networking is stopped while the portal still exists. The portal is local to this test and is
    // gone before TearDown runs.
    NetworkSetup::stop();
    portal.stop();
}

TEST_F(SplashTest, SavedSettingsWithANumberBeyondADoubleAskLikeMissingOnes) {
    // The JSON reader throws on such a number; found by fuzzing the settings reader.
    EXPECT_FALSE(SplashScene::readSettingsText(R"({"review_version":"2.0.0","x":1e999})"));
    // A double reaches about 1.8e308, so 1e300 can be read while 1e999 cannot. The valid
    // "review_version" beside it does not rescue a document with such a number.
    EXPECT_TRUE(SplashScene::readSettingsText(R"({"review_version":"2.0.0","x":1e300})"));
    saveSettings(R"({"x":-1e999})");
    cutWorldTime();
    cutAssetServer();
    start();
    ASSERT_TRUE(pumpUntil([&] { return alerts().size() == 1; }));
    // A saved file that cannot be read leads to the same alert as no file at all, instead of an
    // exception that ends the program.
    EXPECT_EQ(alerts()[0].message, "データのダウンロードに失敗しました\n電波を確認してみてください");
}

TEST_F(SplashTest, CancelOnTheSettingsAlertEndsTheApplication) {
    // The time service stays reachable and the clock agrees, so the single alert can only be the
    // one about the settings.
    cutAssetServer();
    start();
    ASSERT_TRUE(pumpUntil([&] { return alerts().size() == 1; }));
    press(alerts()[0], 1);
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
}

TEST_F(SplashTest, SheetsAreTheFarmsInLoadingOrder) {
    const std::vector<std::string> names = SplashScene::sheetNames();
    // 50 pig sheets (indices 0 to 49), 4 enemy sheets (50 to 53) and the 9 names listed below make
    // 63. "master00" is there twice, so the list must not be reduced to distinct names.
    ASSERT_EQ(names.size(), 63u);
    EXPECT_EQ(names[0], "pig000");
    EXPECT_EQ(names[49], "pig049");
    EXPECT_EQ(names[50], "enemy00");
    EXPECT_EQ(names[53], "enemy03");
    EXPECT_EQ(std::vector<std::string>(names.begin() + 54, names.end()),
              (std::vector<std::string>{"coin", "master00", "event_cutin01", "event_cutin02", "dash", "master00",
                                        "dogatk", "bg_dog00", "bg_dog01"}));
}

}  // namespace
}  // namespace nettest
