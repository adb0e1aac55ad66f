// One frame of the director with a farm-sized scene: sprites that each walk with a looping
// frame animation and a repeating move, the way pigs do, drawn through the null renderer.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

using namespace engine;

// Builds a scene of count sprites, then times director->mainLoop() alone; the setup and its two
// frames stay outside the timed loop.
void BM_MainLoopWithWalkingSprites(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Director::reset();
    Director* director = Director::getInstance();
    NullRenderer renderer;
    director->setRenderer(&renderer);
    auto* cache = SpriteFrameCache::getInstance();
    for (int i = 0; i < 8; ++i) {
        cache->addSpriteFrame(SpriteFrame::create("pigs.png", Rect(i * 64.0f, 0, 64, 64)),
                              "pig_000_0" + std::to_string(i) + ".png");
    }
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop();
    Node* layer = Node::create();
    scene->addChild(layer);
    for (int i = 0; i < count; ++i) {
        Sprite* pig = Sprite::createWithSpriteFrameName("pig_000_00.png");
        // Rows of 20, so pig 45 stands at (150, 80).
        pig->setPosition(static_cast<float>(i % 20) * 30.0f, static_cast<float>(i / 20) * 40.0f);
        auto* walk = Animation::create();
        // Each pig takes one of four frame pairs: for pig 6, 6 % 4 is 2, which gives frames 4 and
        // 5. The names must be among the eight cached above.
        walk->addSpriteFrameWithName("pig_000_0" + std::to_string((i % 4) * 2) + ".png");
        walk->addSpriteFrameWithName("pig_000_0" + std::to_string((i % 4) * 2 + 1) + ".png");
        walk->setDelayPerUnit(0.25f);
        pig->runAction(RepeatForever::create(Animate::create(walk)));
        // The two moves cancel out, so a pig is back at its start every 6 seconds and does not
        // drift away over a long run.
        pig->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(3.0f, Vec2(50, 10)), MoveBy::create(3.0f, Vec2(-50, -10)))));
        // Z orders 0 to 6 repeat along the children, so the order of adding differs from the order
        // by z.
        pig->setLocalZOrder(i % 7);
        layer->addChild(pig);
    }
    director->mainLoop();
    for (auto _ : state) {
        director->mainLoop();
    }
    state.counters["commands"] = static_cast<double>(renderer.getLastFrameCommandCount());
    // The renderer is a local, so the director must drop its pointer before this function returns.
    director->setRenderer(nullptr);
    Director::reset();
}

BENCHMARK(BM_MainLoopWithWalkingSprites)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
