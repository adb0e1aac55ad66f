#pragma once
// The rule suites' common ground: a headless director (null renderer, null audio), a
// recording host, a temporary writable directory with a loaded, empty player store, the
// device clock fixed at a known morning, a fixed random seed, and a farm built with the
// named nodes of the farm layout. Tests step the farm frame by frame; none sleeps.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Pigs/FarmActor.h"
#include "Classes/Pigs/GameManager.h"
#include "host/RecordingHost.h"

namespace engine {
class Scene;
}  // namespace engine

namespace rulestest {

// 2026-01-05 10:00:00 local time (set in SetUp).
extern double kMorning;

// A farm actor that only remembers how it was made and what it was told: the rules can be
// checked without the pig's own state machine.
class TestPig : public FarmActor {
public:
    static TestPig* create(int kind, bool fromTap);
    ~TestPig() override { --alive; }

    bool fromTap = false;
    // States passed to startAi, in order.
    std::vector<int> started;
    static int alive;

    void startAi(int state) override {
        started.push_back(state);
        FarmActor::startAi(state);
    }
    // Puts the actor into `state` without recording it (a pig already doing something).
    void putInState(int state) { FarmActor::startAi(state); }

private:
    TestPig() { ++alive; }
};

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs n frames of the director, moving the device clock 1/60 s each.
    void frames(int n);

    // A farm scene running in the director: a manager on a 640 x 1136 farm holding the farm
    // layout's named nodes (below), a menu with its popup layer. `tutorial` is stored before
    // the manager loads (2: the tutorial is over). The manager steps once per frame.
    GameManager* farm(int tutorial = kTutorialFinished);
    // The same on the farm layout "MainScene" as the game loads it (the engine's widgets and
    // layout loader); null when the layout cannot be loaded.
    GameManager* layoutFarm(int tutorial = kTutorialFinished);
    // The farm's node named `name` (breadth first), or null.
    engine::Node* farmNode(const std::string& name) const;

    // Installs a pig factory that makes TestPigs; each creation is recorded in madeKinds and
    // madeFromTap, in order.
    void useTestPigs();
    // Kinds of the pigs made since the last call (or since useTestPigs), in order.
    std::vector<int> takeMadeKinds();
    // The pigs on the farm that are TestPigs, in list order.
    std::vector<TestPig*> testPigs() const;

    // A touch at a point of the farm (farm coordinates), delivered in the next frame.
    void touchBegan(const engine::Vec2& farmPoint);
    void touchMoved(const engine::Vec2& farmPoint);
    void touchEnded(const engine::Vec2& farmPoint);
    // Began and ended at the centre of the named farm node; the frame that delivers them runs.
    void tapNode(const std::string& name);

    bool logged(const std::string& part) const;

    // Puts farmRoot with a menu and its popup layer into `base`, makes the manager and runs
    // the scene.
    GameManager* startFarm(engine::Scene* scene, engine::Node* base);

    // Where the farm layout's nodes sit on the test farm.
    static constexpr float kFarmWidth = 640.0f;
    static constexpr float kFarmHeight = 1136.0f;
    static const engine::Vec2 kPigStart;
    static const engine::Vec2 kPorkHouse;
    static const engine::Vec2 kTruck;
    static const engine::Vec2 kPigHouse;

    std::string dataDir;
    std::shared_ptr<host::RecordingHost> recorder;
    std::vector<std::string> logs;
    std::unique_ptr<GameManager> manager;
    engine::Node* farmRoot = nullptr;
    std::vector<int> madeKinds;
    std::vector<bool> madeFromTap;
    size_t madeTaken = 0;
};

}  // namespace rulestest
