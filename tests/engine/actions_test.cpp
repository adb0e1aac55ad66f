// Actions on the director's fixed frame delta: timing to the frame, leftover time in
// composites, repetition, tags, and stopping from inside an action's own callback.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

using namespace engine;

// Adds a running scene with one plain node to the engine fixture. Tests put actions on the node
// and advance the director by whole frames, 60 to the second, or by a delta of their own choice.
class ActionsTest : public enginetest::EngineTest {
protected:
    // The base set-up must come first: it resets the director and fetches the pointer that
    // startScene uses. startScene already runs one frame, so the frames a test counts begin after
    // it.
    void SetUp() override {
        EngineTest::SetUp();
        scene = startScene();
        node = Node::create();
        scene->addChild(node);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

TEST_F(ActionsTest, OneSecondMoveEndsOnFrameSixty) {
    // The move covers 10 units a frame, so 59 frames give 590. Frame 60 must land on the goal and
    // also take the action off the node, not one frame later.
    node->runAction(MoveTo::create(1.0f, Vec2(600, 0)));
    frames(59);
    EXPECT_LT(node->getPositionX(), 600.0f);
    EXPECT_NEAR(node->getPositionX(), 590, 0.01);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 600.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallAtTheEndOfASequenceRunsOnTheSameFrame) {
    // The value -1 means the call never came. Running 61 frames lets a call that is one frame late
    // show up as 60 instead of as no call.
    int calledOnFrame = -1;
    unsigned int start = director->getTotalFrames();
    node->runAction(Sequence::create(
            MoveTo::create(1.0f, Vec2(60, 0)),
            CallFunc::create([&] { calledOnFrame = static_cast<int>(director->getTotalFrames() - start); }), nullptr));
    frames(61);
    // getTotalFrames counts completed frames, so during the 60th it reads 59.
    EXPECT_EQ(calledOnFrame, 59);
}

TEST_F(ActionsTest, SequenceHandsLeftoverTimeToTheNextChild) {
    node->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 100))));
    // The first move uses 0.5 s of this 0.7 s frame. The other 0.2 s goes to the second move,
    // which is then at 0.2 / 0.5 = 40 % of its 100 units.
    director->mainLoop(0.7f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_NEAR(node->getPositionY(), 40.0f, 1e-3);
    director->mainLoop(0.3f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 100.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, OneLongFrameRunsEveryChildThatEndsInIt) {
    std::vector<std::string> order;
    node->runAction(Sequence::create(CallFunc::create([&] { order.push_back("a"); }), DelayTime::create(0.1f),
                                     CallFunc::create([&] { order.push_back("b"); }), DelayTime::create(0.1f),
                                     CallFunc::create([&] { order.push_back("c"); }), DelayTime::create(5.0f),
                                     CallFunc::create([&] { order.push_back("late"); })));
    // The calls fall due at 0, 0.1 and 0.2 s, all inside this one frame. The remaining 0.05 s goes
    // into the five-second delay, so "late" must not appear.
    director->mainLoop(0.25f);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ActionsTest, SpawnRunsChildrenTogetherAndLastsAsLongAsTheLongest) {
    node->runAction(Spawn::create(MoveBy::create(1.0f, Vec2(60, 0)), FadeTo::create(0.5f, 0)));
    // After half a second the fade has finished and the move is half way. The spawn must keep
    // running for the longer child, without the ended fade disturbing it.
    frames(30);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    frames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, JumpInPlaceAndMoveStackIntoAHop) {
    // The pig's hop: a jump of height 150 in place and a move over the same time.
    node->setPosition(0, 0);
    // Both actions write the node's position over the same frames. Each has to add its own change
    // and keep the other's, or the hop would lose either its arc or its rise.
    node->runAction(JumpBy::create(1.0f, Vec2::ZERO, 150, 1));
    node->runAction(MoveTo::create(1.0f, Vec2(120, 60)));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 60, 0.01);
    EXPECT_NEAR(node->getPositionY(), 30 + 150, 0.5) << "half way: top of the arc plus half the rise";
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 120, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 60, 1e-3);
}

TEST_F(ActionsTest, RepeatRunsTheInnerActionTheGivenNumberOfTimes) {
    int calls = 0;
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })), 3));
    // A pass lasts 30 frames, so calls come at frames 30, 60 and 90. Frame 89 is the last one with
    // two calls, and the 60 frames after the third call would reveal a fourth pass.
    frames(89);
    EXPECT_EQ(calls, 2);
    frames(1);
    EXPECT_EQ(calls, 3);
    frames(60);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverKeepsGoingAndCarriesOvershoot) {
    int calls = 0;
    node->runAction(
            RepeatForever::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }))));
    // One pass takes 15 frames, and 600 / 15 = 40 calls.
    frames(600);
    EXPECT_EQ(calls, 40);
    // A frame of 0.6 s holds two whole passes and carries 0.1 s into the third.
    director->mainLoop(0.6f);
    EXPECT_EQ(calls, 42);
    // The 0.1 s carried over plus this 0.15 s completes the third pass. If the overshoot were
    // dropped, the pass would stand at 0.15 s and the count would stay at 42.
    director->mainLoop(0.15f);
    EXPECT_EQ(calls, 43);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, TagsFindAndStopActions) {
    Action* pulse = RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f)));
    pulse->setTag(255);
    node->runAction(pulse);
    node->runAction(MoveBy::create(10.0f, Vec2(10, 0)));
    // The look-up returns the very action that was added, and a tag no action has gives null.
    // Stopping by tag then leaves the untagged ten-second move running.
    EXPECT_EQ(node->getActionByTag(255), pulse);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    node->stopActionByTag(255);
    EXPECT_EQ(node->getActionByTag(255), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, StopAllActionsFromInsideACallIsSafe) {
    // The actors' pattern: the last call of a sequence re-enters the state machine, which
    // stops every action of the node and starts new ones.
    int later = 0;
    int restarts = 0;
    // Declared before it is assigned because the body passes the function on to the next sequence.
    // The lambdas refer to these locals, which have to live until the frames below have run.
    std::function<void()> changeState;
    changeState = [&] {
        ++restarts;
        node->stopAllActions();
        // The first two entries start another move of one unit and the third starts nothing. That
        // gives three restarts, a final x of 2 and an empty action list.
        if (restarts < 3) {
            node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)), CallFunc::create(changeState),
                                             CallFunc::create([&] { ++later; })));
        }
    };
    // A second action that has nothing to do with the sequence. It would last 5 s, so the count of
    // 0 at the end shows that the stop reached it too.
    node->runAction(MoveBy::create(5.0f, Vec2(0, 1)));
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create(changeState),
                                     CallFunc::create([&] { ++later; })));
    frames(60);
    EXPECT_EQ(restarts, 3);
    EXPECT_EQ(later, 0) << "nothing after the call that stopped its own sequence runs";
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(node->getPositionX(), 2, 1e-4);
}

TEST_F(ActionsTest, RemoveSelfTakesTheNodeOutAndEndsItsActions) {
    node->runAction(RepeatForever::create(MoveBy::create(1.0f, Vec2(1, 0))));
    node->runAction(Sequence::create(FadeOut::create(0.4f), RemoveSelf::create()));
    // Keeps the node alive after RemoveSelf has taken it from its parent, so the checks can still
    // read it. The final count of 1 is this reference alone.
    node->retain();
    // 24 frames make the 0.4 s of the fade, and the removal must follow in the same frame. The
    // repeating move never ends by itself, so it can only be gone because the node was removed.
    frames(24);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getReferenceCount(), 1u) << "the action manager let go of the node";
    node->release();
}

TEST_F(ActionsTest, PausedNodeStandsStill) {
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    frames(10);
    node->pause();
    // These 20 frames must not count towards the move. With one unit a frame the node ends at 10 +
    // 20 = 30; a clock that ran on through the pause would give 50.
    frames(20);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
    node->resume();
    frames(20);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
}

// One row of the property test: how to build the action, how to read the property it drives, and
// the values expected after 30 and 60 frames. The action comes from a function because the rows
// are built before the fixture has reset the director.
struct PropertyCase {
    const char* name;
    std::function<Action*()> make;
    std::function<float(Node*)> read;
    float atHalf;
    float atEnd;
};

// ActionsTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class PropertyActionTest : public ActionsTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(PropertyActionTest, ReachesHalfWayAndTheGoal) {
    const PropertyCase& c = GetParam();
    // The expected values of the rows rest on these starting values, so changing one here means
    // working the rows out again.
    node->setScale(2.0f);
    node->setOpacity(200);
    node->setColor(Color3B(0, 100, 200));
    node->runAction(c.make());
    frames(30);
    // Opacity and colour are whole numbers, so a half-way value such as 227.5 cannot be met
    // exactly. The end values are whole and get a tight tolerance.
    EXPECT_NEAR(c.read(node), c.atHalf, 1.01) << c.name;
    frames(30);
    EXPECT_NEAR(c.read(node), c.atEnd, 1e-3) << c.name;
}

// From scale 2, ScaleTo 1 is at 1.5 half way, and ScaleBy 3 in y heads for 6 through 4. FadeIn
// goes from 200 to 255 through 227.5. JumpTo makes two jumps, so at half time it has just landed
// from the first and y is 0 there as well as at the end.
INSTANTIATE_TEST_SUITE_P(Cases, PropertyActionTest,
                         ::testing::Values(PropertyCase{"ScaleTo", [] { return ScaleTo::create(1.0f, 1.0f); },
                                                        [](Node* n) { return n->getScaleX(); }, 1.5f, 1.0f},
                                           PropertyCase{"ScaleBy", [] { return ScaleBy::create(1.0f, 2.0f, 3.0f); },
                                                        [](Node* n) { return n->getScaleY(); }, 4.0f, 6.0f},
                                           PropertyCase{"FadeIn", [] { return FadeIn::create(1.0f); },
                                                        [](Node* n) { return float(n->getOpacity()); }, 227.5f, 255.0f},
                                           PropertyCase{"FadeOut", [] { return FadeOut::create(1.0f); },
                                                        [](Node* n) { return float(n->getOpacity()); }, 100.0f, 0.0f},
                                           PropertyCase{"TintTo", [] { return TintTo::create(1.0f, 255, 0, 0); },
                                                        [](Node* n) { return float(n->getColor().r); }, 127.5f, 255.0f},
                                           PropertyCase{"JumpTo lands",
                                                        [] { return JumpTo::create(1.0f, Vec2(100, 0), 50, 2); },
                                                        [](Node* n) { return n->getPositionY(); }, 0.0f, 0.0f}),
                         [](const ::testing::TestParamInfo<PropertyCase>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "JumpTo lands" becomes "JumpTo_lands". The cast is needed because
                             // isalnum is undefined for negative char values.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(ActionsTest, ZeroDurationFadeAppliesOnTheFirstFrame) {
    node->setOpacity(0);
    // With a length of zero there is no duration to divide the clock by, yet one frame must bring
    // the fade from 0 to its full goal.
    node->runAction(FadeIn::create(0.0f));
    frames(1);
    EXPECT_EQ(node->getOpacity(), 255);
}

// A move that calls when it arrives matches a sequence of the move and a CallFunc frame for
// frame: the same positions to the bit and the call in the same frame, for lengths whose
// progress reaches 1 a step before the clock passes the length, and with calls that stop the
// node's actions or start the next move (a walker choosing its next goal).
TEST_F(ActionsTest, MoveThenCallMatchesASequenceOfTheMoveAndACall) {
    // What the callback does on arrival: nothing, stop the node's actions, or stop them and set
    // off on another leg.
    enum class OnArrival { Nothing, StopAll, WalkOn };
    struct Case {
        float duration;
        OnArrival then;
    };
    const Case cases[] = {
            {0.0f, OnArrival::Nothing}, {1.0f / 60.0f, OnArrival::WalkOn}, {0.5f, OnArrival::Nothing},
            {1.0f, OnArrival::StopAll}, {1.7f, OnArrival::WalkOn},         {2.345678f, OnArrival::Nothing},
            {3.9f, OnArrival::StopAll}, {0.3333333f, OnArrival::WalkOn},   {4.0000005f, OnArrival::Nothing}};
    for (const Case& c : cases) {
        Node* viaSequence = Node::create();
        Node* fused = Node::create();
        scene->addChild(viaSequence);
        scene->addChild(fused);
        viaSequence->setPosition(Vec2(12.25f, -3.5f));
        fused->setPosition(Vec2(12.25f, -3.5f));
        std::vector<int> calledSequence, calledFused;
        // The callbacks read this by reference and record it, so each entry in the two lists is
        // the number of the frame in which the call came.
        int frame = 0;
        // start and next call each other through the actions: start runs a move whose callback is
        // next, and next may call start again. One of them must therefore be declared before both
        // are defined.
        std::function<void(Node*, std::vector<int>&, int)> start;
        // Each node's next goal depends on where it is, so any difference grows.
        auto next = [&](Node* n, std::vector<int>& calls, int leg) {
            calls.push_back(frame);
            if (c.then == OnArrival::StopAll) n->stopAllActions();
            // Legs 0 to 3 run, and leg n takes n + 1 times the duration, ten durations in all. The
            // longest walk, 1.7 s, needs 17 s or 1020 frames, which fits in the 1200 run below.
            if (c.then == OnArrival::WalkOn && leg < 3) {
                n->stopAllActions();
                start(n, calls, leg + 1);
            }
        };
        start = [&](Node* n, std::vector<int>& calls, int leg) {
            const Vec2 goal(n->getPositionX() * 0.5f + 97.3f, n->getPositionY() - 41.1f);
            const float duration = c.duration * static_cast<float>(leg + 1);
            // n and leg are captured by value because start has long returned when the callback
            // runs. The list is captured by reference, since the checks below read the caller's
            // vector.
            if (n == viaSequence)
                n->runAction(Sequence::create(MoveTo::create(duration, goal),
                                              CallFunc::create([&, n, leg] { next(n, calls, leg); })));
            else
                n->runAction(MoveToThenCall::create(duration, goal, [&, n, leg] { next(n, calls, leg); }));
        };
        start(viaSequence, calledSequence, 0);
        start(fused, calledFused, 0);
        for (frame = 1; frame <= 1200; ++frame) {
            frames(1);
            // Exact equality is intended, not a tolerance. The test stops at the first difference,
            // because each later goal is computed from the position and would differ as well.
            ASSERT_EQ(viaSequence->getPositionX(), fused->getPositionX()) << c.duration << " frame " << frame;
            ASSERT_EQ(viaSequence->getPositionY(), fused->getPositionY()) << c.duration << " frame " << frame;
        }
        EXPECT_EQ(calledSequence, calledFused) << c.duration;
        EXPECT_FALSE(calledFused.empty()) << c.duration;
        EXPECT_EQ(viaSequence->getNumberOfRunningActions(), fused->getNumberOfRunningActions()) << c.duration;
        viaSequence->removeFromParent();
        fused->removeFromParent();
    }
}

// A fade rounds each opacity half away from zero, as lround does: every start and goal, at
// progress values on a fine grid and right at and beside the halves.
TEST_F(ActionsTest, FadeOpacityRoundsLikeLround) {
    // Interpolates in float, clamps to 0..255 and rounds. A fade from 0 to 5 at 0.5 gives 2.5 and
    // so 3, where rounding half to even would give 2.
    auto reference = [](int from, int to, float t) {
        float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
        return static_cast<int>(std::lround(std::fmin(255.0f, std::fmax(0.0f, v))));
    };
    int mismatches = 0;
    // Steps of 3 and 5 both divide 255, so the two ends of the range are among the starts and
    // goals.
    for (int from = 0; from < 256; from += 3) {
        for (int to = 0; to < 256; to += 5) {
            node->setOpacity(static_cast<uint8_t>(from));
            FadeTo* fade = FadeTo::create(1.0f, static_cast<uint8_t>(to));
            fade->retain();
            // The fade is driven by hand, without the action manager, hence the retain and release
            // around it. The node's opacity must be set before this call, because the fade is
            // given only its goal and starts from what the node has.
            fade->startWithTarget(node);
            std::vector<float> ts;
            for (int i = 0; i <= 64; ++i) ts.push_back(static_cast<float>(i) / 64.0f);
            // With equal ends the opacity never changes, and the formula below would divide by
            // zero.
            if (to != from) {
                for (int k = 0; k < 256; ++k) {
                    // Solves from + (to - from) * t = k + 0.5 for t. From 0 to 5, k = 2 gives 2.5
                    // / 5 = 0.5, while k = 7 gives 1.5, which lies outside the fade and is
                    // skipped.
                    const float half = (static_cast<float>(k) + 0.5f - static_cast<float>(from)) /
                                       (static_cast<float>(to) - static_cast<float>(from));
                    if (!(half >= 0.0f && half <= 1.0f)) continue;
                    ts.push_back(half);
                    // The closest floats on either side of the half, where an error in the last
                    // bit would tip the rounding the wrong way.
                    ts.push_back(std::nextafter(half, 0.0f));
                    ts.push_back(std::nextafter(half, 1.0f));
                }
            }
            for (float t : ts) {
                fade->update(t);
                if (node->getOpacity() != reference(from, to, t)) ++mismatches;
            }
            fade->release();
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Adds a sprite and a one-second animation of four coin pictures, 0.25 s each. The sprite starts
// on a picture that is not part of the animation, so a test can tell whether the animation has
// touched it.
class AnimateTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        auto* cache = SpriteFrameCache::getInstance();
        // The frames go into the cache first, because both the sprite and the animation look them
        // up by name further down.
        for (int i = 0; i < 4; ++i) {
            std::string name = "coin_0" + std::to_string(i) + ".png";
            cache->addSpriteFrame(SpriteFrame::create("coins.png", Rect(i * 10.0f, 0, 10, 10)), name);
        }
        cache->addSpriteFrame(SpriteFrame::create("coins.png", Rect(0, 10, 10, 10)), "still.png");
        sprite = Sprite::createWithSpriteFrameName("still.png");
        scene->addChild(sprite);
        animation = Animation::create();
        for (int i = 0; i < 4; ++i) animation->addSpriteFrameWithName("coin_0" + std::to_string(i) + ".png");
        animation->setDelayPerUnit(0.25f);
    }
    Sprite* sprite = nullptr;
    Animation* animation = nullptr;
};

TEST_F(AnimateTest, FramesChangeOnTheirDelays) {
    Animate* animate = Animate::create(animation);
    ASSERT_NE(animate, nullptr);
    EXPECT_FLOAT_EQ(animate->getDuration(), 1.0f);
    sprite->runAction(animate);
    // The first step already replaces the still picture with the first coin. On a boundary such as
    // 0.25 s the new picture must show, not the old one.
    frames(1);
    EXPECT_EQ(sprite->getSpriteFrameName(), "coin_00.png");
    frames(14);  // frame 15: 0.25 s
    EXPECT_EQ(sprite->getSpriteFrameName(), "coin_01.png");
    frames(30);  // frame 45: 0.75 s
    EXPECT_EQ(sprite->getSpriteFrameName(), "coin_03.png");
    frames(15);
    EXPECT_EQ(sprite->getSpriteFrameName(), "coin_03.png") << "no restore asked";
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAsked) {
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(RepeatForever::create(Animate::create(animation)));
    // 100 frames are 1.67 s, well into the second pass. The repeat never ends by itself, so it is
    // the stop below that has to bring the still picture back.
    frames(100);
    EXPECT_NE(sprite->getSpriteFrameName(), "still.png");
    sprite->stopAllActions();
    EXPECT_EQ(sprite->getSpriteFrameName(), "still.png");
}

TEST_F(AnimateTest, LoopsPlayTheFramesAgain) {
    // Two loops make the action last 2 s. With a single loop it would have ended at 1 s and stayed
    // on coin_03.
    animation->setLoops(2);
    sprite->runAction(Animate::create(animation));
    frames(60 + 16);  // 1.27 s: second loop, second frame
    EXPECT_EQ(sprite->getSpriteFrameName(), "coin_01.png");
}

// Frame starts are worked out once per animation and shared by its Animate actions: a frame
// added later must move every start, for the next Animate and the one that plays already.
TEST_F(AnimateTest, AFrameAddedLaterMovesEveryStart) {
    animation->retain();  // outlives the first Animate
    sprite->runAction(RepeatForever::create(Animate::create(animation)));
    frames(1);
    // Starts are fractions of one pass, not seconds: four equal frames start at quarters, and a
    // fifth moves them to multiples of 0.2.
    EXPECT_EQ(animation->getFrameStarts(), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
    animation->addSpriteFrameWithName("still.png");
    EXPECT_EQ(animation->getFrameStarts(), (std::vector<float>{0.0f, 0.2f, 0.4f, 0.6f, 0.8f}));
    frames(14);  // 0.25 s of a pass still one second long: past the second start (0.2)
    EXPECT_EQ(sprite->getSpriteFrameName(), "coin_01.png");
    sprite->stopAllActions();

    Sprite* other = Sprite::createWithSpriteFrameName("coin_00.png");
    scene->addChild(other);
    Animate* longer = Animate::create(animation);
    // Five frames of 0.25 s. After 59 frames the progress is 0.983 / 1.25 = 0.787, still below the
    // last start of 0.8, and frame 60 reaches it exactly.
    EXPECT_FLOAT_EQ(longer->getDuration(), 1.25f);
    other->runAction(longer);
    frames(59);  // 0.98 s
    EXPECT_EQ(other->getSpriteFrameName(), "coin_03.png");
    frames(1);  // 1.0 s: the fifth frame's start
    EXPECT_EQ(other->getSpriteFrameName(), "still.png");
    EXPECT_EQ(longer->getCurrentFrameIndex(), 4);
    animation->release();
}

// A walk cycle's quiet steps are counted without a division at each step while the clock is
// surely short of the next frame's start: no clock below that bound may reach the progress,
// whatever the length and the progress, near the bound and on the way to it.
class ProgressProbe : public ActionInterval {
public:
    // Lives on the test's stack with nothing but a duration. The using lines below make the two
    // functions under test callable from outside the class.
    explicit ProgressProbe(float duration) { initWithDuration(duration); }
    using ActionInterval::clockSurelyBefore;
    using ActionInterval::progressAt;
};

TEST(ClockSurelyBefore, NoClockBelowTheBoundReachesTheProgress) {
    for (float duration : {0.5f, 1.0f, 1.25f, 3.7f, 1000.0f}) {
        ProgressProbe probe(duration);
        for (float progress : {1e-30f, 0.2f, 0.25f, 1.0f / 3.0f, 0.5f, 0.999999f, 1.0f}) {
            // The bound is a clock time in seconds. For a duration of 1.25 and a progress of 0.2
            // it must lie close to 0.25.
            const double bound = probe.clockSurelyBefore(progress);
            ASSERT_GT(bound, 0.0) << duration << " " << progress;
            // Walks down through up to 1000 neighbouring doubles just under the bound, where
            // rounding is most likely to matter. The loop after it covers the whole way from zero
            // in frame steps.
            double clock = std::nextafter(bound, 0.0);
            for (int i = 0; i < 1000 && clock > 0.0; ++i) {
                ASSERT_LT(probe.progressAt(clock), progress) << duration << " " << progress << " at " << clock;
                clock = std::nextafter(clock, 0.0);
            }
            for (double c = 0.0; c < bound; c += 1.0f / 60.0f) ASSERT_LT(probe.progressAt(c), progress);
            // Close to the point the progress is reached, not a crude guess.
            EXPECT_GE(probe.progressAt(bound * (1.0 + 2e-6)), progress * (1.0f - 1e-6f));
        }
        // Infinite progress is never reached, so no clock is too late. For zero, negative,
        // denormal or NaN progress the bound is minus infinity, so no clock counts as before it
        // and no step can be skipped.
        EXPECT_EQ(probe.clockSurelyBefore(std::numeric_limits<float>::infinity()),
                  std::numeric_limits<double>::infinity());
        for (float never : {0.0f, -0.5f, 1e-40f, std::numeric_limits<float>::quiet_NaN()})
            EXPECT_EQ(probe.clockSurelyBefore(never), -std::numeric_limits<double>::infinity()) << never;
    }
}

// The action manager lets quiet steps wait (a walk cycle between pictures, a delay): the
// node must look and call back as an identical action stepped by hand every frame, through a
// pause, a change of the frame delta, look-ups and the removal.
struct QuietCase {
    const char* name;
    // Called twice per test, for the managed action and for the one stepped by hand. Each gets its
    // own call counter, but they share the animations.
    std::function<Action*(Animation* walk, Animation* twice, int* calls)> make;
    std::function<double(Action*)> clock;
    // googletest prints a parameter through PrintTo; without it a failure would show the raw bytes
    // of the struct.
    friend void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }
};

class QuietStepsTest : public AnimateTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietStepsTest, TheNodeFaresAsWithAStepEveryFrame) {
    const QuietCase& c = GetParam();
    Animation* twice = Animation::create();
    for (int i = 0; i < 3; ++i) twice->addSpriteFrameWithName("coin_0" + std::to_string(i) + ".png");
    twice->setDelayPerUnit(0.3f);
    twice->setLoops(2);
    // The twin is never added to the scene, so only the hand steps below move it, and the retain
    // is what keeps it alive.
    Sprite* twin = Sprite::createWithSpriteFrameName("still.png");
    twin->retain();
    int calls = 0;
    int twinCalls = 0;
    Action* action = c.make(animation, twice, &calls);
    Action* reference = c.make(animation, twice, &twinCalls);
    // Some cases end during the run. Holding both actions lets their clocks still be read after
    // the manager has dropped its own.
    action->retain();
    reference->retain();
    action->setTag(5);
    sprite->runAction(action);
    reference->startWithTarget(twin);
    bool referenceRuns = true;
    for (int f = 0; f < 300; ++f) {
        // Frames 60 to 89 are paused, and the reference is not stepped in them either. Frames 150
        // to 159 use a longer delta, so a wait planned at the old frame length would come out
        // wrong.
        const bool paused = f >= 60 && f < 90;
        if (f == 60) sprite->pause();
        if (f == 90) sprite->resume();
        const float dt = f >= 150 && f < 160 ? 0.02f : 1.0f / 60.0f;
        director->mainLoop(dt);
        if (!paused && referenceRuns) {
            reference->step(dt);
            // A finished action gets no more steps, just as the manager takes it off its node.
            referenceRuns = !reference->isDone();
        }
        ASSERT_EQ(sprite->getSpriteFrameName(), twin->getSpriteFrameName()) << c.name << ", frame " << f;
        ASSERT_EQ(calls, twinCalls) << c.name << ", frame " << f;
        // The look-up must bring a waiting action's clock up to date before it is read. Between
        // look-ups, 37 frames apart, steps may stay uncounted.
        if (f % 37 == 0 && referenceRuns) {
            ASSERT_EQ(sprite->getActionByTag(5), action);
            EXPECT_EQ(c.clock(action), c.clock(reference)) << c.name << ", frame " << f;
        }
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), referenceRuns ? 1u : 0u) << c.name;
    // Removal must settle a waiting clock as well, so the comparison below comes after the stop.
    sprite->stopAllActions();
    EXPECT_EQ(c.clock(action), c.clock(reference)) << c.name << ": the clock when removed";
    action->release();
    reference->release();
    twin->release();
}

// The casts in these two readers are unchecked. innerClock fits only cases that return a
// RepeatForever, ownClock only those that return an ActionInterval whose own clock is wanted.
double innerClock(Action* a) { return static_cast<RepeatForever*>(a)->getInnerAction()->getElapsed(); }
double ownClock(Action* a) { return static_cast<ActionInterval*>(a)->getElapsed(); }

INSTANTIATE_TEST_SUITE_P(
        Cases, QuietStepsTest,
        ::testing::Values(QuietCase{"WalkCycle",
                                    [](Animation* walk, Animation*, int*) {
                                        return RepeatForever::create(Animate::create(walk));
                                    },
                                    innerClock},
                          QuietCase{"PlayedTwice",
                                    [](Animation*, Animation* twice, int*) { return Animate::create(twice); },
                                    ownClock},
                          QuietCase{"DelaysAndCalls",
                                    [](Animation*, Animation*, int* calls) {
                                        // Calls are due at 1.3 and 2.0 s, and the sequence ends at
                                        // 2.5 s, well within the 300 frames. The end of a wait,
                                        // the call and the next wait must each fall in the right
                                        // frame.
                                        return Sequence::create(
                                                DelayTime::create(1.3f), CallFunc::create([calls] { ++*calls; }),
                                                DelayTime::create(0.7f), CallFunc::create([calls] { ++*calls; }),
                                                DelayTime::create(0.5f));
                                    },
                                    ownClock},
                          QuietCase{"RepeatedDelayCallAndAnimation",
                                    [](Animation* walk, Animation*, int* calls) {
                                        // A pass lasts 1.4 s: 0.4 s of delay, the call, then one
                                        // second of pictures. Waiting has to carry over from one
                                        // kind of child to the next and into the following pass.
                                        return RepeatForever::create(Sequence::create(
                                                DelayTime::create(0.4f), CallFunc::create([calls] { ++*calls; }),
                                                Animate::create(walk)));
                                    },
                                    innerClock}),
        [](const ::testing::TestParamInfo<QuietCase>& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, AnActionAddedToANodeTheWalkHasYetToReachRunsInThatFrame) {
    Node* later = Node::create();
    scene->addChild(later);
    node->runAction(CallFunc::create([this, later] {
        node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
        later->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    }));
    // Puts the second node among those with actions, behind the first, before the frame runs. The
    // move added to it in the callback is then reached later in the same walk.
    later->runAction(DelayTime::create(10.0f));
    frames(1);
    EXPECT_NEAR(later->getPositionX(), 1, 1e-3) << "reached after the call, in the same frame";
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3) << "its own node: from the next frame";
    frames(1);
    EXPECT_NEAR(later->getPositionX(), 2, 1e-3);
    EXPECT_NEAR(node->getPositionX(), 1, 1e-3);
}

TEST_F(AnimateTest, OnANodeThatIsNoSpriteNothingHappens) {
    // A plain node has no picture to change, so the action logs a message and leaves it alone.
    // Without an animation create returns null, so callers have to check the result.
    node->runAction(Animate::create(animation));
    frames(2);
    EXPECT_TRUE(logged("not a sprite"));
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

}  // namespace
