#pragma once
// Every game test runs headless on a fresh director, a recording host, a temporary data
// directory with a loaded (empty) player store, a fixed clock and a fixed seed, and ends by
// tearing all of it down.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Pigs/FarmActor.h"
#include "Classes/Pigs/GameManager.h"
#include "engine/scene/Scene.h"
#include "host/RecordingHost.h"

namespace gametest {

// 2026-01-05 10:00:00 local time (set in SetUp).
extern double kMorning;

// A farm actor for tests: counts pauses and resumes and how many are alive.
class TestActor : public FarmActor {
public:
    static TestActor* create(int kind, float y = 0, float height = 0);
    ~TestActor() override { --alive; }

    void pauseActor() override {
        ++pauses;
        FarmActor::pauseActor();
    }
    void resumeActor() override {
        ++resumes;
        FarmActor::resumeActor();
    }

    int pauses = 0;
    int resumes = 0;
    static int alive;

private:
    TestActor() { ++alive; }
};

// A node that counts how many exist, to see when one is released.
class CountedNode : public engine::Node {
public:
    static CountedNode* create(const std::string& name);
    ~CountedNode() override { --alive; }
    static int alive;

private:
    CountedNode() { ++alive; }
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs n frames of the director, moving the clock 1/60 s each.
    void frames(int n);
    // Launches the game on a frame of w x h pixels and hands over to the main scene at once.
    void launch(float w, float h);
    // Replaces the running scene with a new main scene and steps two frames.
    void handOverToFarm();
    // A farm scene with a manager on an empty farm of 640 x 1136, a menu holder with its
    // popup layer, running in the director.
    GameManager* bareFarm();

    bool logged(const std::string& part) const;
    int loggedCount(const std::string& part) const;

    std::string dataDir;
    std::shared_ptr<host::RecordingHost> recorder;
    std::vector<std::string> logs;
    std::unique_ptr<GameManager> ownManager;
};

}  // namespace gametest
