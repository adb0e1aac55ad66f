#pragma once
// Every engine test starts from a fresh director and ends by tearing it down, so no state
// (scenes, actions, callbacks, pooled objects) leaks from one test into the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        engine::setLogSink([this](const std::string& line) { logs.push_back(line); });
        director = engine::Director::getInstance();
    }
    void TearDown() override {
        engine::Director::reset();
        engine::setLogSink({});
    }

    // Makes `scene` (a new one when null) the running scene: runs one frame.
    engine::Scene* startScene(engine::Scene* scene = nullptr) {
        if (!scene) scene = engine::Scene::create();
        director->runWithScene(scene);
        director->mainLoop();
        return scene;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) director->mainLoop();
    }
    bool logged(const std::string& part) const {
        for (const auto& line : logs) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    engine::Director* director = nullptr;
    std::vector<std::string> logs;
};

}  // namespace enginetest
