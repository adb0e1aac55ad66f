// Every shipped layout loads without a complaint from the layout loader: its nodes, their
// properties and its timeline's tracks are all understood, so nothing is silently left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/loader/ActionTimeline.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

const std::string kLayouts = std::string(PIGFARM_SOURCE_DIR) + "/res/layouts";

class Layouts : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        engine::setLogSink([this](const std::string& line) { logs.push_back(line); });
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        engine::loader::LayoutLoader::addSearchDirectory(kLayouts);
    }
    void TearDown() override {
        engine::loader::LayoutLoader::clearSearchDirectories();
        engine::Director::reset();
        engine::setLogSink({});
    }
    std::vector<std::string> logs;
};

TEST_F(Layouts, EveryLayoutAndItsTimelineLoadWithoutAComplaint) {
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kLayouts)) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        logs.clear();
        engine::Node* root = engine::loader::LayoutLoader::createNode(name);
        engine::loader::ActionTimeline* timeline = engine::loader::LayoutLoader::createTimeline(name);
        EXPECT_NE(root, nullptr) << name;
        EXPECT_NE(timeline, nullptr) << name;
        // A timeline's tracks find their nodes when it starts on the layout.
        if (root && timeline) {
            root->runAction(timeline);
            timeline->gotoFrameAndPlay(0, false);
        }
        // Pictures come from the generated art and its sheets, which the picture checks
        // above cover; everything else the loader says is a fault of the layout.
        for (const std::string& line : logs) {
            if (line.find("no sprite frame or image") != std::string::npos) continue;
            ADD_FAILURE() << name << ": " << line;
        }
        ++checked;
    }
    EXPECT_GE(checked, 11) << "the layouts folder holds fewer layouts than the game loads";
}

}  // namespace
