// The director: screen geometry under the fixed-width policy, the frame loop's switches,
// and scene replacement with the old scene destroyed when the new one takes over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace engine;
class DirectorTest : public enginetest::EngineTest {
protected:
    // Outlives the test body: scenes still running are destroyed in TearDown.
    std::vector<std::string> journal;
};

// One screen: the frame size, the design width asked for, and the visible height expected from
// them, which is frameH * designW / frameW.
struct ScreenCase {
    float frameW, frameH;
    float designW;
    float visibleH;
};

class FixedWidthTest : public enginetest::EngineTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(FixedWidthTest, HeightFollowsTheAspectRatio) {
    const ScreenCase& c = GetParam();
    director->setFrameSize(c.frameW, c.frameH);
    // The height passed along is ignored under this policy.
    director->setDesignResolutionSize(c.designW, 12345, ResolutionPolicy::FIXED_WIDTH);
    Size visible = director->getVisibleSize();
    EXPECT_FLOAT_EQ(visible.width, c.designW);
    // The expected heights are rounded to two decimals, hence the tolerance: 1920 * 640 / 1080 is
    // 1137.777..., listed as 1137.78.
    EXPECT_NEAR(visible.height, c.visibleH, 0.01);
    // This policy neither crops nor letterboxes, so the whole design area is visible and starts at
    // the origin.
    EXPECT_EQ(director->getWinSize(), visible);
    EXPECT_EQ(director->getVisibleOrigin(), Vec2::ZERO);
    // The width alone sets the scale: 1080 / 640 gives 1.6875 frame units per design unit.
    EXPECT_NEAR(director->getScaleX(), c.frameW / c.designW, 1e-5);
}

// The cases cover scaling up at several aspect ratios, plus 640x1136, where frame and design
// widths match and the scale is exactly 1.
INSTANTIATE_TEST_SUITE_P(Screens, FixedWidthTest,
                         ::testing::Values(ScreenCase{1080, 1920, 640, 1137.78f}, ScreenCase{1536, 2048, 854, 1138.67f},
                                           ScreenCase{640, 1136, 640, 1136}, ScreenCase{1242, 2688, 640, 1385.12f}));

TEST_F(DirectorTest, FramePointsMapToDesignCoordinates) {
    director->setFrameSize(1080, 1920);
    director->setDesignResolutionSize(640, 0, ResolutionPolicy::FIXED_WIDTH);
    // Frame points count y downwards from the top, design points upwards from the bottom. The
    // frame's top left corner therefore maps to the full visible height, and its bottom right
    // corner to y = 0.
    Vec2 topLeft = director->convertFrameToDesign(Vec2(0, 0));
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 1137.78, 0.01);
    Vec2 bottomRight = director->convertFrameToDesign(Vec2(1080, 1920));
    EXPECT_NEAR(bottomRight.x, 640, 1e-3);
    EXPECT_NEAR(bottomRight.y, 0, 1e-3);
}

TEST_F(DirectorTest, BadGeometryIsLoggedAndIgnored) {
    director->setFrameSize(1080, 1920);
    director->setFrameSize(0, -5);
    // A refused call changes nothing, so the earlier size stays in force. The interval and the
    // content scale below likewise keep the values they had before.
    EXPECT_EQ(director->getFrameSize(), Size(1080, 1920));
    director->setAnimationInterval(0);
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60.0f);
    director->setContentScaleFactor(-1);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1.0f);
    // At least one message for each of the three refused calls; the lower bound leaves room for
    // other log lines.
    EXPECT_GE(logs.size(), 3u);
}

// A scene that reports when it is destroyed.
class WatchedScene : public Scene {
public:
    // The returned scene's only reference belongs to the pool, so it must be handed to the
    // director or retained before the frame ends. The journal has to be set before the scene can
    // die, since the destructor uses it without a null check.
    static WatchedScene* create(std::vector<std::string>* journal, const std::string& name) {
        auto* s = new WatchedScene();
        s->init();
        s->setName(name);
        s->journal_ = journal;
        s->autorelease();
        return s;
    }
    // The name is still readable here because the base class part is destroyed only after this
    // body has run.
    ~WatchedScene() override { journal_->push_back("destroy " + getName()); }

private:
    std::vector<std::string>* journal_ = nullptr;
};

TEST_F(DirectorTest, ReplacedSceneIsDestroyedAtTheStartOfTheNextFrame) {
    WatchedScene* first = WatchedScene::create(&journal, "first");
    director->runWithScene(first);
    EXPECT_EQ(director->getRunningScene(), nullptr) << "takes over with the next frame";
    director->mainLoop();
    EXPECT_EQ(director->getRunningScene(), first);
    EXPECT_TRUE(first->isRunning());

    WatchedScene* second = WatchedScene::create(&journal, "second");
    director->replaceScene(second);
    EXPECT_EQ(director->getRunningScene(), first) << "the old scene runs the rest of this frame";
    EXPECT_TRUE(journal.empty());
    // The pool's reference to the first scene went with the previous frame, so the director's was
    // the last one. Swapping the scenes drops it, and the journal gets its entry.
    director->mainLoop();
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy first"}));
}

TEST_F(DirectorTest, SceneReplacedFromItsOwnCallbackFinishesTheFrame) {
    WatchedScene* first = WatchedScene::create(&journal, "first");
    startScene(first);
    int firstTicks = 0;
    first->schedule(
            [&](float) {
                ++firstTicks;
                // The new scene is autoreleased in the middle of a frame and the pool drains at
                // the end of it, so the director has to hold its own reference until the swap.
                director->replaceScene(WatchedScene::create(&journal, "second"));
            },
            "tick");
    director->mainLoop();
    EXPECT_EQ(firstTicks, 1);
    EXPECT_TRUE(journal.empty());
    // The swap comes before the scheduled callbacks run, which is why the tick count stays at 1 in
    // this frame.
    director->mainLoop();
    EXPECT_EQ(firstTicks, 1) << "the old scene's callbacks ended with it";
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy first"}));
    EXPECT_EQ(director->getRunningScene()->getName(), "second");
}

TEST_F(DirectorTest, StoppedOrEndingLoopStepsNoFrames) {
    startScene();
    // Starting the scene may already have stepped frames, so the checks compare against this
    // baseline, not zero.
    unsigned int before = director->getTotalFrames();
    director->stopAnimation();
    EXPECT_FALSE(director->isAnimating());
    frames(5);
    EXPECT_EQ(director->getTotalFrames(), before);
    director->startAnimation();
    // Stopping can be undone: these five calls count again. After end() the same five calls leave
    // the total at before + 5.
    frames(5);
    EXPECT_EQ(director->getTotalFrames(), before + 5);
    director->end();
    EXPECT_TRUE(director->isEnding());
    frames(5);
    EXPECT_EQ(director->getTotalFrames(), before + 5);
}

TEST_F(DirectorTest, DeltaTimeIsTheAnimationInterval) {
    director->setAnimationInterval(1.0f / 30.0f);
    director->mainLoop();
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 1.0f / 30.0f);
    // A time passed to mainLoop replaces the interval as that frame's delta; without one, the
    // interval is used.
    director->mainLoop(0.5f);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.5f);
}

TEST_F(DirectorTest, ResetTearsDownEverythingTheFrameHeld) {
    Scene* scene = startScene(WatchedScene::create(&journal, "only"));
    Sprite* sprite = Sprite::create();
    scene->addChild(sprite);
    // The scheduled update and the queued function below are left pending on purpose, so the reset
    // has both a scheduled target and unfinished work to clear.
    sprite->scheduleUpdate();
    director->getScheduler()->performFunctionInMainThread([] {});
    Director::reset();
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy only"}));
    // The fixture's pointer refers to the instance that was just torn down, so it is fetched again
    // before anything else uses it.
    director = Director::getInstance();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getScheduler()->getMainThreadQueueSize(), 0u);
    EXPECT_EQ(director->getTotalFrames(), 0u);
}

TEST_F(DirectorTest, EachFrameDrawsTheRunningSceneThroughTheRenderer) {
    // The renderer lives on this test's stack while the director outlives the test body, so it is
    // detached again at the end.
    NullRenderer renderer;
    director->setRenderer(&renderer);
    Scene* scene = startScene();
    Sprite* a = Sprite::create("a.png");
    Sprite* b = Sprite::create("b.png");
    scene->addChild(a);
    scene->addChild(b);
    director->mainLoop();
    // Each visible sprite issues one command and the scene itself none, giving 2 here and 1 once b
    // is hidden.
    EXPECT_EQ(renderer.getLastFrameCommandCount(), 2u);
    b->setVisible(false);
    director->mainLoop();
    EXPECT_EQ(renderer.getLastFrameCommandCount(), 1u);
    director->setRenderer(nullptr);
}

}  // namespace
