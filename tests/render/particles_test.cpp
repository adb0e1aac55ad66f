// The particle emitter: emission over its duration, the same particles for the same seed,
// auto-removal once finished, drawing as tinted quads, and broken descriptions refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "RenderFixture.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/sdl/OffscreenTarget.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/sheets/ParticleSystem.h"

namespace {

using namespace engine;
using rendertest::plist;

// A burst like the feed effect: 0.25 s of emission, particles live 0.5 s, no variance in
// life so the end is exact.
const char* const kBurst =
        "<key>maxParticles</key><real>40</real><key>duration</key><real>0.25</real>"
        "<key>particleLifespan</key><real>0.5</real><key>angle</key><real>90</real>"
        "<key>angleVariance</key><real>60</real><key>speed</key><real>100</real>"
        "<key>speedVariance</key><real>40</real><key>gravityy</key><real>-200</real>"
        "<key>sourcePositionVariancex</key><real>10</real>"
        "<key>startParticleSize</key><real>12</real><key>finishParticleSize</key><real>6</real>"
        "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0</real>"
        "<key>startColorBlue</key><real>0</real><key>startColorAlpha</key><real>1</real>"
        "<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>0</real>"
        "<key>finishColorBlue</key><real>0</real><key>finishColorAlpha</key><real>1</real>"
        "<key>textureFileName</key><string>dot.png</string>";

// Fixture with a burst.plist and a plain white dot.png on disk and a running scene. The texture is
// white so that any colour seen on screen comes from the particles' own tint.
class ParticleTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writeText("burst.plist", plist(kBurst));
        writePng("dot.png", 8, 8, {{0, 0, 8, 8, Color4B::WHITE}});
        director = Director::getInstance();
        // Design and frame sizes are equal, so one scene point is one pixel and the pixel tests
        // can reason in scene distances.
        director->setDesignResolutionSize(200, 200, ResolutionPolicy::FIXED_WIDTH);
        director->setFrameSize(200, 200);
        scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoop();
    }

    // Plays the burst from a fresh seed and returns the quad positions of the last frame drawn.
    // Seeding on each call makes the result independent of random numbers used by earlier runs.
    // With 10 frames at 1/60 s, about 0.17 s have passed: emission is still going on and no
    // particle has reached its 0.5 s of life.
    std::vector<Vec2> positionsAfter(uint32_t seed, int frames) {
        ParticleSystem::setRandomSeed(seed);
        ParticleSystem* system = ParticleSystem::create("burst.plist");
        EXPECT_NE(system, nullptr);
        system->setPosition(100, 100);
        scene->addChild(system);
        NullRenderer recorder;
        recorder.setRecording(true);
        director->setRenderer(&recorder);
        for (int i = 0; i < frames; ++i) director->mainLoop();
        std::vector<Vec2> out;
        for (const DrawCommand& c : recorder.getLastFrameCommands()) {
            if (c.kind == DrawCommand::Kind::Particles && c.particles) {
                for (const ParticleQuad& q : c.particles->quads) {
                    out.push_back(q.position);
                }
            }
        }
        // The recorder is a local, so the director must let go of it before this method returns.
        director->setRenderer(nullptr);
        // Without this, the next run in the same test would also collect this system's quads.
        system->removeFromParent();
        return out;
    }

    Director* director = nullptr;
    Scene* scene = nullptr;
};

TEST_F(ParticleTest, SameSeedSameParticlesOtherSeedOthers) {
    std::vector<Vec2> first = positionsAfter(42, 10);
    std::vector<Vec2> again = positionsAfter(42, 10);
    std::vector<Vec2> other = positionsAfter(43, 10);
    // Two empty lists would compare equal, so the comparison below means something only if
    // particles were drawn.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST_F(ParticleTest, EmitsForItsDurationThenRemovesItselfWhenTheLastParticleDies) {
    ParticleSystem* system = ParticleSystem::create("burst.plist");
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    system->setPosition(100, 100);
    scene->addChild(system);
    // Keeps the system alive past its removal from the scene, so it can still be asked for its
    // state; the release() at the end balances this.
    system->retain();

    // 40 particles over 0.5 s of life: 80 per second, 20 in the quarter second of emission.
    for (int i = 0; i < 15; ++i) director->mainLoop();  // 0.25 s
    EXPECT_FALSE(system->isActive());
    // The tolerance of one allows for how the emission rate falls on whole frames. None has died
    // yet, as the oldest is only 0.25 s into its 0.5 s.
    EXPECT_NEAR(static_cast<double>(system->getParticleCount()), 20.0, 1.0);
    EXPECT_EQ(system->getParent(), scene);

    // The last particle is born near 0.25 s and dies near 0.75 s, about 30 frames from here; 40
    // leaves some margin, and the loop stops as soon as the system is removed.
    for (int i = 0; i < 40 && system->getParent(); ++i) director->mainLoop();
    EXPECT_TRUE(system->isFinished());
    EXPECT_EQ(system->getParent(), nullptr);
    system->release();
}

TEST_F(ParticleTest, DrawsTintedQuadsAroundTheEmitter) {
    OffscreenTarget target(200, 200);
    ASSERT_TRUE(target.isValid());
    director->setRenderer(&target.getRenderer());
    ParticleSystem* system = ParticleSystem::create("burst.plist");
    ASSERT_NE(system, nullptr);
    system->setPosition(100, 100);
    system->setPositionType(ParticleSystem::PositionType::GROUPED);
    scene->addChild(system);
    // Six frames are 0.1 s: at a speed of at most 140 a particle has flown at most about 14
    // pixels, so the quads stay well inside the window counted below.
    for (int i = 0; i < 6; ++i) director->mainLoop();
    EXPECT_TRUE(target.savePng(outputPath("render_particles.png")));
    EXPECT_GT(target.getRenderer().getLastFrameStats().particles, 0u);

    // Red quads above the emitter (they fly up at 90 degrees), nothing far below it.
    int red = 0;
    for (int y = 40; y < 100; ++y)
        for (int x = 60; x < 140; ++x)
            if (target.pixelAt(x, y).r > 200 && target.pixelAt(x, y).g < 50) ++red;
    // A new particle is 12 pixels wide, about 144 pixels in area, so a single unhidden quad is
    // enough to pass.
    EXPECT_GT(red, 50);
    EXPECT_TRUE(rendertest::colorNear(target.pixelAt(100, 190), Color4B(0, 0, 0, 255)));
    // The target dies with this test, so its renderer is detached first.
    director->setRenderer(nullptr);
}

// Three different failures: no such file, a readable plist without the particle count or texture,
// and text that is no plist.
TEST_F(ParticleTest, BrokenDescriptionsGiveNoSystemAndOneLogLine) {
    writeText("empty.plist", plist("<key>duration</key><real>1</real>"));
    writeText("garbage.plist", "not a plist at all <<<");
    for (const char* file : {"missing.plist", "empty.plist", "garbage.plist"}) {
        // Cleared for each file, so the count below belongs to that file alone.
        logs.clear();
        EXPECT_EQ(ParticleSystem::create(file), nullptr) << file;
        EXPECT_EQ(logs.size(), 1u) << file;
    }
}

}  // namespace

TEST_F(ParticleTest, ANameFoundElsewhereAfterTheSearchPlacesChangeIsReadAfresh) {
    // The same name in two folders, with different descriptions: each folder's own is used,
    // and going back gives the first again (from what was read before).
    const std::string second = dir + "second/";
    ASSERT_EQ(::mkdir(second.c_str(), 0700), 0);
    std::string fewer = kBurst;
    const std::string most = "<key>maxParticles</key><real>40</real>";
    // The text searched for must match kBurst exactly: if it is not found, replace() throws.
    fewer.replace(fewer.find(most), most.size(), "<key>maxParticles</key><real>7</real>");
    writeText("second/burst.plist", plist(fewer));
    writePng("second/dot.png", 8, 8, {{0, 0, 8, 8, Color4B::WHITE}});
    FileUtils* files = FileUtils::getInstance();
    struct Step {
        std::string folder;
        int particles;
    } steps[] = {{dir, 40}, {second, 7}, {dir, 40}};
    for (const Step& step : steps) {
        // The list holds one folder at a time, so the description and its texture both have to be
        // found there; that is why the second folder has its own dot.png.
        files->setSearchPaths({step.folder});
        ParticleSystem* system = ParticleSystem::create("burst.plist");
        ASSERT_NE(system, nullptr) << step.folder;
        // A description remembered by its bare name would give 40 in the second step instead of 7.
        EXPECT_EQ(system->getTotalParticles(), step.particles) << step.folder;
    }
}
