// The scheduler: update order, interval callbacks with keys, pausing, changes made while a
// frame runs, and the run-on-main-thread queue fed from many threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/Actions.h"
#include "engine/director/Scheduler.h"
#include "engine/scene/Node.h"

namespace {

using namespace engine;
using SchedulerTest = enginetest::EngineTest;

// A node whose update appends its name to a journal.
class Ticker : public Node {
public:
    // The journal is borrowed and must outlive the node. Creating a Ticker does not yet make it
    // tick: update() runs only after one of the scheduleUpdate calls.
    static Ticker* create(std::vector<std::string>* journal, const std::string& name) {
        auto* t = new Ticker();
        t->init();
        t->setName(name);
        t->journal_ = journal;
        t->autorelease();
        return t;
    }
    void update(float dt) override {
        journal_->push_back(getName());
        lastDelta = dt;
    }
    // Holds the delta of the latest update only; 0 means that none has come yet.
    float lastDelta = 0.0f;

private:
    std::vector<std::string>* journal_ = nullptr;
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenByArrival) {
    std::vector<std::string> journal;
    Scene* scene = startScene();
    const std::pair<const char*, int> order[] = {{"b0", 0}, {"c5", 5}, {"a-3", -3}, {"d0", 0}, {"e5", 5}};
    for (auto [name, priority] : order) {
        Ticker* t = Ticker::create(&journal, name);
        scene->addChild(t);
        t->scheduleUpdateWithPriority(priority);
    }
    director->mainLoop();
    // Lower numbers run first: -3, then 0, then 5. Equal priorities keep the order in which they
    // were scheduled, so b0 precedes d0 and c5 precedes e5.
    EXPECT_EQ(journal, (std::vector<std::string>{"a-3", "b0", "d0", "c5", "e5"}));
}

TEST_F(SchedulerTest, UpdateReceivesTheAnimationInterval) {
    std::vector<std::string> journal;
    Scene* scene = startScene();
    Ticker* t = Ticker::create(&journal, "t");
    scene->addChild(t);
    t->scheduleUpdate();
    director->mainLoop();
    // The delta is the fixed animation interval and not measured time, which keeps the frame
    // counts in these tests exact.
    EXPECT_FLOAT_EQ(t->lastDelta, 1.0f / 60.0f);
    t->unscheduleUpdate();
    director->mainLoop();
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(SchedulerTest, ActionsAdvanceBeforeNodeUpdatesAndTimersAfter) {
    Scene* scene = startScene();
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<float> seenByUpdate, seenByTimer;
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    director->getScheduler()->scheduleUpdate(node, 100, false,
                                             [&](float) { seenByUpdate.push_back(node->getPositionX()); });
    node->schedule(
            [&](float) {
                seenByTimer.push_back(node->getPositionX());
                // Shifts the node only after reading it. Had the timer run before the update, the
                // update would have seen about 1001 instead of 1.
                node->setPositionX(node->getPositionX() + 1000);
            },
            "after");
    director->mainLoop();
    ASSERT_EQ(seenByUpdate.size(), 1u);
    EXPECT_NEAR(seenByUpdate[0], 1, 1e-3) << "the move already stepped this frame";
    ASSERT_EQ(seenByTimer.size(), 1u);
    EXPECT_NEAR(seenByTimer[0], 1, 1e-3);
}

TEST_F(SchedulerTest, IntervalCallbacksFireOnTimeUnderTheirKeys) {
    Scene* scene = startScene();
    Node* node = Node::create();
    scene->addChild(node);
    int every = 0, tenth = 0, once = 0, thrice = 0;
    node->schedule([&](float) { ++every; }, "every");
    node->schedule([&](float) { ++tenth; }, 0.1f, "tenth");
    node->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
    // The 2 counts the repeats after the first call, so the callback fires three times in all.
    node->schedule([&](float) { ++thrice; }, 0.1f, 2, 0.0f, "thrice");
    EXPECT_TRUE(node->isScheduled("tenth"));
    // Sixty frames make one second: an interval of 0.1 fits ten times, the single call at 0.5 has
    // been made, and the callback without an interval ran in every frame.
    frames(60);
    EXPECT_EQ(every, 60);
    EXPECT_EQ(tenth, 10);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(thrice, 3);
    EXPECT_FALSE(node->isScheduled("once"));
    node->unschedule("tenth");
    frames(60);
    EXPECT_EQ(tenth, 10);
    EXPECT_EQ(every, 120);
}

TEST_F(SchedulerTest, PausedTargetGetsNoCallbacksUntilResumed) {
    Scene* scene = startScene();
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    frames(5);
    node->pause();
    frames(5);
    EXPECT_EQ(calls, 5);
    node->resume();
    frames(5);
    EXPECT_EQ(calls, 10);
}

// A pause is remembered for a target with nothing scheduled, so what it schedules next
// starts paused; resuming, unscheduling all and a scheduler-wide clear forget it, and a
// target whose last callback ends stays paused.
TEST_F(SchedulerTest, APauseHoldsForCallbacksScheduledAfterIt) {
    // A scheduler of its own, stepped by hand. A target is only an address to it, so each counter
    // serves as the target of its own callbacks.
    Scheduler scheduler;
    int a = 0, b = 0, c = 0, d = 0;
    scheduler.pauseTarget(&a);
    EXPECT_TRUE(scheduler.isTargetPaused(&a));
    scheduler.schedule([&](float) { ++a; }, &a, 0.0f, false, "tick");
    scheduler.scheduleUpdate(&a, 0, false, [&](float) { ++a; });
    scheduler.update(0.1f);
    EXPECT_EQ(a, 0) << "scheduled after the pause";
    scheduler.resumeTarget(&a);
    scheduler.update(0.1f);
    // One call from the timer and one from the update; the step made while paused is not caught
    // up.
    EXPECT_EQ(a, 2);

    scheduler.pauseTarget(&b);
    scheduler.resumeTarget(&b);
    EXPECT_FALSE(scheduler.isTargetPaused(&b));
    scheduler.schedule([&](float) { ++b; }, &b, 0.0f, false, "tick");
    scheduler.update(0.1f);
    EXPECT_EQ(b, 1) << "resumed before scheduling";

    scheduler.pauseTarget(&c);
    scheduler.unscheduleAllForTarget(&c);
    EXPECT_FALSE(scheduler.isTargetPaused(&c));

    // An interval of 0 with 0 repeats fires once, in the next step.
    scheduler.schedule([&](float) { ++d; }, &d, 0.0f, 0, 0.0f, false, "once");
    scheduler.pauseTarget(&d);
    scheduler.resumeTarget(&d);
    scheduler.update(0.1f);
    EXPECT_EQ(d, 1);
    scheduler.pauseTarget(&d);
    scheduler.update(0.1f);  // the ended callback is erased; the pause stays
    EXPECT_TRUE(scheduler.isTargetPaused(&d));
    scheduler.schedule([&](float) { ++d; }, &d, 0.0f, false, "again");
    scheduler.update(0.1f);
    EXPECT_EQ(d, 1);

    scheduler.unscheduleAll();
    EXPECT_FALSE(scheduler.isTargetPaused(&a));
    EXPECT_FALSE(scheduler.isTargetPaused(&d));
}

// Unscheduling a target stops every one of its callbacks wherever they stand (and pausing
// holds them): among other
// targets' entries, already dead but not yet erased, or scheduled during the running frame.
TEST_F(SchedulerTest, PausingOrUnschedulingATargetReachesAllItsEntries) {
    Scheduler scheduler;
    int calls[3] = {0, 0, 0};
    int targets[3];
    // Two rounds over the targets interleave the entries: tick0 for 0, 1, 2 and then tick1 for 0,
    // 1, 2. The callbacks of one target are therefore not neighbours in the order of scheduling.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i) {
            scheduler.schedule([&calls, i](float) { ++calls[i]; }, &targets[i], 0.0f, false,
                               "tick" + std::to_string(round));
        }
    }
    for (int i = 0; i < 3; ++i) scheduler.scheduleUpdate(&targets[i], 0, false, [&calls, i](float) { ++calls[i]; });
    scheduler.unschedule("tick0", &targets[1]);  // dead, erased only after the next frame
    scheduler.schedule(
            [&](float) {
                // During the frame: one entry more for target 1 (pending), then all of them go.
                scheduler.schedule([&calls](float) { ++calls[1]; }, &targets[1], 0.0f, false, "late");
                scheduler.unscheduleAllForTarget(&targets[1]);
            },
            &targets[0], 0.0f, 0, 0.0f, false, "clear");
    scheduler.update(0.1f);
    // Taken after the frame that does the clearing, because target 1 may have been called in it
    // before "clear" had its turn. Only the frames from here on are compared.
    const int before[3] = {calls[0], calls[1], calls[2]};
    scheduler.update(0.1f);
    scheduler.update(0.1f);
    // Two timers and one update over two frames make 6. The one-shot "clear" does not count
    // itself.
    EXPECT_EQ(calls[0], before[0] + 6);
    EXPECT_EQ(calls[1], before[1]) << "target 1 was unscheduled";
    EXPECT_EQ(calls[2], before[2] + 6);
    EXPECT_FALSE(scheduler.isUpdateScheduled(&targets[1]));
    EXPECT_TRUE(scheduler.isUpdateScheduled(&targets[2]));

    // Pausing and resuming reach every entry of a target the same way, pending ones too.
    scheduler.schedule(
            [&](float) { scheduler.schedule([&calls](float) { ++calls[2]; }, &targets[2], 0.0f, false, "late"); },
            &targets[0], 0.0f, 0, 0.0f, false, "add");
    // The "late" entry is created during this frame, so the pause right after it has to reach an
    // entry that has never run.
    scheduler.update(0.1f);
    scheduler.pauseTarget(&targets[2]);
    const int paused = calls[2];
    scheduler.update(0.1f);
    scheduler.update(0.1f);
    EXPECT_EQ(calls[2], paused);
    scheduler.resumeTarget(&targets[2]);
    scheduler.update(0.1f);
    EXPECT_EQ(calls[2], paused + 4) << "two timers, the update and the late timer";
}

TEST_F(SchedulerTest, ChangesDuringAFrameTakeEffectSafely) {
    Scene* scene = startScene();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    int aCalls = 0, bCalls = 0, lateCalls = 0;
    // a's callback unschedules itself, stops b's callback and schedules a new one.
    a->schedule(
            [&](float) {
                ++aCalls;
                // The callback removes its own entry while it is running and then goes on using
                // its captures. The scheduler therefore has to keep the callable alive until it
                // returns.
                a->unschedule("a");
                b->unschedule("b");
                a->schedule([&](float) { ++lateCalls; }, "late");
            },
            "a");
    b->schedule([&](float) { ++bCalls; }, "b");
    director->mainLoop();
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(bCalls, 0) << "unscheduled earlier in the same frame";
    EXPECT_EQ(lateCalls, 0) << "added during the frame: runs from the next one";
    director->mainLoop();
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(lateCalls, 1);
}

TEST_F(SchedulerTest, NodeDestroyedInsideAnUpdateLeavesNoDanglingCallback) {
    Scene* scene = startScene();
    Node* victim = Node::create();
    scene->addChild(victim);
    int victimCalls = 0;
    Node* killer = Node::create();
    scene->addChild(killer);
    frames(1);  // the pool lets go: the scene is the victim's only owner, so removal destroys it
    killer->schedule([&](float) { scene->removeChild(victim); }, "kill");
    // Scheduled after "kill" on purpose: in the first frame the removal comes first, and the
    // callback of the destroyed node, due later in that same frame, must be dropped.
    victim->schedule([&](float) { ++victimCalls; }, "victim");
    frames(3);
    EXPECT_EQ(victimCalls, 0);
}

TEST_F(SchedulerTest, MainThreadQueueRunsInArrivalOrderAtTheStartOfTheFrame) {
    Scheduler* scheduler = director->getScheduler();
    std::vector<int> ran;
    scheduler->performFunctionInMainThread([&] {
        ran.push_back(1);
        // Posted while draining: waits for the next frame.
        scheduler->performFunctionInMainThread([&] { ran.push_back(3); });
    });
    scheduler->performFunctionInMainThread([&] { ran.push_back(2); });
    // Posting only queues the work, even from the main thread; nothing has run yet.
    EXPECT_EQ(scheduler->getMainThreadQueueSize(), 2u);
    director->mainLoop();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(scheduler->getMainThreadQueueSize(), 1u);
    director->mainLoop();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(SchedulerTest, MainThreadQueueTakesWorkFromManyThreadsAtOnce) {
    Scheduler* scheduler = director->getScheduler();
    constexpr int kThreads = 8;
    constexpr int kPerThread = 2000;
    // Sized before the threads start and never resized, so the references the queued work holds
    // stay valid. The threads only post; the push_back calls happen inside mainLoop(), so no lock
    // is needed.
    std::vector<std::vector<int>> seen(kThreads);  // touched on the main thread only
    // A starting gate: the threads spin until all are created, so that their posts really overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                // t and i are copied because the work runs later, when the loop has moved on; seen
                // is shared by reference.
                scheduler->performFunctionInMainThread([&seen, t, i] { seen[t].push_back(i); });
                // Reads the size while others post, at i = 0, 500, 1000 and 1500, so the query is
                // exercised across threads as well.
                if (i % 500 == 0) (void)scheduler->getMainThreadQueueSize();
            }
        });
    }
    go = true;
    // The main thread keeps stepping frames while the threads post.
    size_t total = 0;
    // Ends once all 8 * 2000 = 16000 pieces of work have run. The total is counted anew after each
    // frame, and yielding gives the posting threads time to get on.
    while (total < static_cast<size_t>(kThreads * kPerThread)) {
        director->mainLoop();
        total = 0;
        for (const auto& s : seen) total += s.size();
        if (total < static_cast<size_t>(kThreads * kPerThread)) std::this_thread::yield();
    }
    // The threads must be joined before their vector goes, as destroying a joinable std::thread
    // ends the program.
    for (auto& th : threads) th.join();
    director->mainLoop();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i) {
            ASSERT_EQ(seen[t][i], i) << "each thread's work runs in the order it was posted";
        }
    }
    EXPECT_EQ(scheduler->getMainThreadQueueSize(), 0u);
}

}  // namespace
