// Native alerts and the host's callbacks: ids, button texts, clicks delivered once, and
// callbacks fired from many threads applied in order on the main thread.
#include <atomic>
#include <thread>

#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Alert/AlertViewManager.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "host/NativeCallbacks.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using Button = AlertViewManager::ButtonType;

// Works against the recording host, so no dialog appears: a test reads what was sent and plays the
// user's click itself, either straight into the manager or through the native callbacks.
class AlertTest : public GameTest {
protected:
    // Fetched when the fixture is constructed, which is before SetUp, so the instance must remain
    // the same one through the environment's setup.
    AlertViewManager* alerts = AlertViewManager::getInstance();

    // The id is the sixth argument, after five texts. At least one alert must have been recorded,
    // since back() on an empty list is undefined.
    int lastId() const { return std::get<int32_t>(recorder->callsTo("showAlert").back().args[5]); }
    // Applies the queued host reports without running a whole frame, so no game update gets in
    // between.
    void runMainQueue() { engine::Director::getInstance()->getScheduler()->runFunctionsFromMainThread(); }
};

// An alert nobody listens to uses up no id: it goes out as -1, the next id stays 0 and nothing is
// pending. Its click must therefore be dropped silently and not be logged as unknown.
TEST_F(AlertTest, AlertWithoutCallbackIsSentWithIdMinusOneAndItsClickIgnored) {
    alerts->showAlertView("t", "m", nullptr, AlertViewManager::ONE, "OK");
    EXPECT_EQ(lastId(), -1);
    EXPECT_EQ(alerts->getPendingCount(), 0u);
    EXPECT_EQ(alerts->getNextId(), 0);
    alerts->onClickCallback(AlertViewManager::BUTTON_1, -1);
    EXPECT_FALSE(logged("no pending alert"));
}

// The first click uses up the entry, so the second one with the same id counts as unknown: clicks
// stays 1 and pressed stays BUTTON_2. The made-up id 12345 then brings the log count from 1 to 2.
TEST_F(AlertTest, EachAlertAnswersOnceAndUnknownIdsAreLogged) {
    int clicks = 0;
    Button pressed = AlertViewManager::BUTTON_3;
    alerts->showAlertView(
            "t", "m", [&](Button b) { ++clicks, pressed = b; }, AlertViewManager::TWO, "a", "b");
    const int id = lastId();
    alerts->onClickCallback(AlertViewManager::BUTTON_2, id);
    alerts->onClickCallback(AlertViewManager::BUTTON_1, id);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pressed, AlertViewManager::BUTTON_2);
    EXPECT_EQ(loggedCount("no pending alert"), 1);
    alerts->onClickCallback(AlertViewManager::BUTTON_1, 12345);
    EXPECT_EQ(loggedCount("no pending alert"), 2);
}

struct ButtonTextCase {
    AlertViewManager::ButtonCount count;
    const char* second;  // the third argument to the host
    const char* third;   // the fifth
};

// The host takes the texts as title, message, second, first, third, so "one" arrives fourth. All
// three texts are passed each time, and the count alone decides which of them become null.
TEST_F(AlertTest, HostGetsButtonTextsInItsOrderWithNullsPerCount) {
    const ButtonTextCase cases[] = {
            {AlertViewManager::ONE, "null", "null"},
            {AlertViewManager::TWO, "\"two\"", "null"},
            {AlertViewManager::THREE, "\"two\"", "\"three\""},
    };
    for (const ButtonTextCase& c : cases) {
        alerts->showAlertView(
                "title", "message", [](Button) {}, c.count, "one", "two", "three");
        const host::RecordedCall call = recorder->callsTo("showAlert").back();
        EXPECT_EQ(call.signature,
                  "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V");
        ASSERT_EQ(call.args.size(), 6u);
        // The printed form puts quotes around a text, which keeps a real null apart from the word
        // "null".
        EXPECT_EQ(host::toString(call.args[0]), "\"title\"");
        EXPECT_EQ(host::toString(call.args[1]), "\"message\"");
        EXPECT_EQ(host::toString(call.args[2]), c.second) << c.count;
        EXPECT_EQ(host::toString(call.args[3]), "\"one\"");
        EXPECT_EQ(host::toString(call.args[4]), c.third) << c.count;
    }
}

// A bad button number must not use up the alert: 7 and -1 are logged and dropped, and the valid 1
// afterwards still reaches the callback.
TEST_F(AlertTest, HostClickWithAButtonNoAlertHasIsDropped) {
    engine::Director::getInstance();
    int clicks = 0;
    alerts->showAlertView(
            "t", "m", [&](Button) { ++clicks; }, AlertViewManager::TWO, "a", "b");
    const int id = lastId();
    native::onClickCallback(7, id);
    native::onClickCallback(-1, id);
    runMainQueue();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(loggedCount("which no alert has"), 2);
    native::onClickCallback(1, id);
    runMainQueue();
    EXPECT_EQ(clicks, 1);
}

TEST_F(AlertTest, IdsWrapToZeroAfterTheLastOne) {
    // Starts the counter at the last id, so the wrap shows after one alert instead of a full run
    // through the range.
    alerts->resetForTests(AlertViewManager::kLastId);
    alerts->showAlertView(
            "t", "m", [](Button) {}, AlertViewManager::ONE, "OK");
    EXPECT_EQ(lastId(), AlertViewManager::kLastId);
    EXPECT_EQ(alerts->getNextId(), 0);
    alerts->showAlertView(
            "t", "m", [](Button) {}, AlertViewManager::ONE, "OK");
    EXPECT_EQ(lastId(), 0);
}

// The callback is stored even though the host cannot show the alert, so one entry stays pending
// with no click to clear it.
TEST_F(AlertTest, WithoutTheHostMethodTheCallbackStaysPending) {
    recorder->remove("showAlert");
    alerts->showAlertView(
            "t", "m", [](Button) {}, AlertViewManager::ONE, "OK");
    EXPECT_EQ(alerts->getPendingCount(), 1u);
}

TEST_F(AlertTest, ShowingAnAlertMarksTheInterstitialFrame) {
    GameManager* gm = bareFarm();
    // Lets the farm run first, so that the two counters are not compared at their starting values.
    frames(20);
    alerts->showAlertView("t", "m", nullptr, AlertViewManager::ONE, "OK");
    EXPECT_EQ(gm->getInsteCount(), gm->getFrameAllCounter());
}

// Uses 8 x 200 = 1600 alerts, of which thread t clicks numbers t * 200 to t * 200 + 199; alert 450
// belongs to thread 2, as its click number 50.
TEST_F(AlertTest, ClicksFromManyThreadsRunOnTheMainThreadInOrder) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 200;
    std::vector<int> order;
    std::vector<std::thread::id> ranOn;
    std::vector<int> ids(kThreads * kPerThread);
    for (int i = 0; i < kThreads * kPerThread; ++i) {
        alerts->showAlertView(
                "t", "m",
                [&, i](Button) {
                    // Neither vector has a lock, because the callbacks are expected on the main
                    // thread alone; the ids in ranOn are checked for that at the end.
                    order.push_back(i);
                    ranOn.push_back(std::this_thread::get_id());
                },
                AlertViewManager::ONE, "OK");
        ids[static_cast<size_t>(i)] = lastId();
    }
    // The engine exists before the host can report anything (as in the program).
    engine::Director::getInstance();
    // Holds the threads back until all have been created, so that their clicks really overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            for (int k = 0; k < kPerThread; ++k)
                native::onClickCallback(0, ids[static_cast<size_t>(t * kPerThread + k)]);
        });
    }
    go = true;
    // The main thread keeps stepping while the clicks arrive.
    while (order.size() < ids.size()) {
        runMainQueue();
        // An alert leaves the pending list when its callback runs, not when the click is reported.
        // With 450 answered, 1150 must still be pending, however many clicks are waiting in the
        // queue.
        EXPECT_EQ(alerts->getPendingCount() + order.size(), ids.size());
        std::this_thread::yield();
    }
    for (auto& thread : threads) thread.join();
    // With the threads joined nothing more can arrive, so a surplus answer would show in the size
    // check.
    runMainQueue();
    ASSERT_EQ(order.size(), ids.size());
    // Each thread's clicks keep their order.
    std::vector<int> lastSeen(kThreads, -1);
    // Clicks of different threads may mix freely; only the numbers within one thread must rise.
    // Starting at -1 lets number 0 pass.
    for (int index : order) {
        int t = index / kPerThread;
        EXPECT_GT(index, lastSeen[static_cast<size_t>(t)]);
        lastSeen[static_cast<size_t>(t)] = index;
    }
    for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(alerts->getPendingCount(), 0u);
}

// The reward needs both reports, watched and ended, and they may come in either order. Each round
// must pay exactly one dog and bring the status back from 1 to 0, or the next round could not
// start cleanly.
TEST_F(AlertTest, VideoRewardIsGrantedOnceWhicheverReportComesSecond) {
    GameManager* gm = bareFarm();
    frames(1);
    for (bool watchedFirst : {true, false}) {
        const int64_t dogs = gm->getDogCount();
        gm->movieRequest(5);
        AdUtils::showMovie();
        EXPECT_EQ(gm->getMovieStatus(), 1);
        if (watchedFirst) {
            native::onMovieCallback();
            native::onMovieEndCallback();
        } else {
            native::onMovieEndCallback();
            native::onMovieCallback();
        }
        EXPECT_EQ(gm->getDogCount(), dogs);  // nothing before the main thread runs
        frames(1);
        EXPECT_EQ(gm->getDogCount(), dogs + 1) << watchedFirst;
        EXPECT_EQ(gm->getMovieStatus(), 0);
    }
    // Closed without the reward: nothing.
    const int64_t dogs = gm->getDogCount();
    AdUtils::showMovie();
    native::onMovieEndCallback();
    frames(1);
    EXPECT_EQ(gm->getDogCount(), dogs);
}

// The callback only queues the resume, so the farm is still paused right after it. The director
// keeps looping while the farm is paused, and the next frame applies the resume.
TEST_F(AlertTest, RestartCallbackResumesAPausedFarm) {
    GameManager* gm = bareFarm();
    frames(1);
    gm->stop();
    frames(1);
    ASSERT_TRUE(gm->isPaused());
    native::onRestartCallback();
    EXPECT_TRUE(gm->isPaused());
    frames(1);
    EXPECT_FALSE(gm->isPaused());
}

}  // namespace
}  // namespace gametest
