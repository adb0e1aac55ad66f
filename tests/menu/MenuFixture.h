#pragma once
// The menu suites' ground: the headless environment (Japanese texts) and the game's real
// main scene running in the director, with the bottom menu built from its layout. Tests
// touch widgets where they are drawn and step frames; none sleeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Menu/Esa.h"
#include "Classes/Menu/GUIMenu.h"
#include "Classes/Pigs/GameManager.h"
#include "engine/math/Vec2.h"
#include "engine/scene/NodeSearch.h"

namespace host {
class RecordingHost;
}

namespace engine::ui {
class Text;
class Widget;
}  // namespace engine::ui
namespace host {
class RecordingHost;
}  // namespace host

namespace menutest {

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores the farm's starting state, builds the main scene and runs it for one frame.
    GameManager* farm(int tutorial = kTutorialFinished, int coins = 0);
    void frames(int n);

    GUIMenu* menu() const { return menu_; }
    GameManager* manager() const { return GameManager::getInstance(); }
    // A node of the menu's layout by name.
    engine::Node* menuNode(const std::string& name) const;
    engine::ui::Text* menuText(const std::string& name) const;
    // The feed row of feed `index` in the feed list.
    Esa* row(int index) const;
    // A node of a row's layout by name.
    engine::Node* rowNode(int index, const std::string& name) const;
    // The popups open now, in order.
    std::vector<engine::Node*> popups() const;
    // A node named `name` inside an open popup (the topmost that has one).
    engine::Node* popupNode(const std::string& name) const;

    // Touches at a world point, delivered at once; then one frame runs.
    void tapAt(const engine::Vec2& world);
    void tap(engine::Node* node);
    // Down at a world point, moved to another (in steps), lifted there; then one frame runs.
    void drag(const engine::Vec2& from, const engine::Vec2& to);
    engine::Vec2 centre(engine::Node* node) const;

    bool logged(const std::string& part) const;
    // The host the game calls (every call recorded).
    host::RecordingHost* recorder() const;
    // Lines of the game's log (the host's crash log) that contain `part`.
    int gameLogCount(const std::string& part) const;

    // Presses a widget the way a finger does: when it lies in a list of the tab window, the
    // list is first scrolled so the widget's item shows; then a tap at its centre, one frame.
    void press(engine::Node* widget);

    std::string dataDir;
    std::vector<std::string> logs;

private:
    GUIMenu* menu_ = nullptr;
    int nextTouch_ = 1;
};

}  // namespace menutest
