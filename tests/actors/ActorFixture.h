#pragma once
// The actor tests run on a small farm built by hand: the layout nodes the pig and the enemy
// look up ("area00".."area05", "pigstart", "porkhouse_before", "porkhouse", "tap"), a game
// manager on it with its "pig" layer, synthetic sprite frames of the generated sheets'
// sizes, a recording host, a temporary data directory with a loaded player store, a fixed
// clock (10:00, daytime) and a fixed seed. Frames are stepped through the director; the
// manager's own frame step runs only when a test asks for it, so a test can watch one actor
// without the farm's production adding pigs around it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Pigs/Enemy.h"
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/Pigs.h"
#include "engine/math/Rect.h"
#include "host/RecordingHost.h"

namespace actortest {

// A manager whose last touch point the test sets.
class TestManager : public GameManager {
public:
    engine::Vec2 getTouch() const override { return touch; }
    engine::Vec2 touch;
};

// The farm's geometry.
constexpr float kFarmWidth = 640.0f;
constexpr float kFarmHeight = 1136.0f;
constexpr float kPigSize = 128.0f;
constexpr float kEnemySize = 192.0f;
constexpr float kDogWidth = 144.0f;
constexpr float kBalloonWidth = 96.0f;
constexpr float kBalloonHeight = 72.0f;
// Area k is centred at kAreaCentres[k], kAreaWidth x kAreaHeight.
constexpr float kAreaWidth = 260.0f;
constexpr float kAreaHeight = 200.0f;
extern const engine::Vec2 kAreaCentres[6];
extern const engine::Vec2 kPigStart;
extern const engine::Vec2 kPorkHouseBefore;
extern const engine::Vec2 kPorkHouse;
extern const engine::Vec2 kTapCentre;
constexpr float kTapWidth = 600.0f;
constexpr float kTapHeight = 500.0f;

class ActorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds and runs the farm at tutorial phase `tutorial`. With `managerSteps` the
    // manager's frame step runs once per frame before the actors' own updates.
    void buildFarm(int tutorial = kTutorialFinished, bool managerSteps = false);
    // Steps n frames, moving the clock 1/60 s each.
    void frames(int n);
    // Steps frames until `done` holds after a frame; the number of frames stepped, or -1
    // when it did not happen within `limit` frames.
    int framesUntil(const std::function<bool()>& done, int limit);

    // A pig made the way the farm makes one (the manager's createPigs and the factory).
    Pigs* spawnPig(int kind, bool fromTap = false);
    // A pig built by hand at `position`, visible, on the farm and in the manager's list, in
    // no state yet (the test starts one).
    Pigs* placePig(int kind, const engine::Vec2& position);
    // An enemy made the way the farm makes one (createEnemy and the factory).
    Enemy* spawnEnemy(int kind);
    // What the enemy's touch listener does on a touch inside an enemy.
    void tapEnemies();

    // The area rectangle of area `type` (where a pig of that type may stand).
    static engine::Rect areaRect(int type);

    bool logged(const std::string& part) const;

    // Whether buildFarm lays out the six pasture areas.
    bool withAreas = true;

    TestManager* manager() const { return manager_.get(); }
    engine::Node* farm = nullptr;
    engine::Node* pigLayer = nullptr;
    std::shared_ptr<host::RecordingHost> recorder;
    std::vector<std::string> logs;
    std::string dataDir;

private:
    std::unique_ptr<TestManager> manager_;
};

}  // namespace actortest
