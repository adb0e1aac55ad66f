#pragma once
// Every UI test starts from a fresh director with a running scene (the engine tests' ground)
// and ends by tearing it down together with the global widget hooks, so nothing leaks between
// tests. Touches go through the director's queue and the event dispatcher exactly as on the
// device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/math/Rect.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/StandInFrames.h"

namespace uitest {

using engine::Vec2;

// On the engine tests' ground (a fresh director, the log captured), with a scene running.
class UiTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = startScene();
    }
    void TearDown() override {
        engine::ui::setButtonFunc({});
        engine::ui::Text::setTranslator({});
        engine::loader::LayoutLoader::clearSearchDirectories();
        EngineTest::TearDown();
    }

    void down(const Vec2& p, int id = 1) {
        director->dispatchTouchBegan(id, p);
        director->mainLoop();
    }
    void move(const Vec2& p, int id = 1) {
        director->dispatchTouchMoved(id, p);
        director->mainLoop();
    }
    void up(const Vec2& p, int id = 1) {
        director->dispatchTouchEnded(id, p);
        director->mainLoop();
    }
    void cancel(const Vec2& p, int id = 1) {
        director->dispatchTouchCancelled(id, p);
        director->mainLoop();
    }
    void tap(const Vec2& p) {
        down(p);
        up(p);
    }
    // A sheet frame of the given size, so pictures have a size without a backend.
    static void addFrame(const std::string& name, float w, float h) { testsupport::addStandInFrames({name}, w, h); }
    size_t loggedCount(const std::string& part) const {
        size_t n = 0;
        for (const auto& line : logs) {
            if (line.find(part) != std::string::npos) ++n;
        }
        return n;
    }

    // Records a widget's touch events as letters: B(egan) M(oved) E(nded) C(anceled), and
    // K for a click.
    static void record(engine::ui::Widget* w, std::string& out) {
        w->addTouchEventListener(
                [&out](engine::Ref*, engine::ui::Widget::TouchEventType t) { out += "BMEC"[static_cast<int>(t)]; });
        w->addClickEventListener([&out](engine::Ref*) { out += 'K'; });
    }

    engine::Scene* scene = nullptr;
};

}  // namespace uitest
