#pragma once
// The popup suites' ground: the rule suites' test farm with the shipped popup layouts, every
// farm popup registered with the manager, videos ready on the recording host, and a sound
// bank on the null device whose effects are read back as "name@volume".
#include <string>
#include <vector>

#include "Classes/Popup/PopupBase.h"
#include "tests/rules/support/RulesFixture.h"
#include "tests/support/GameSound.h"

namespace popuptest {

class PopupTest : public rulestest::RulesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The farm, stepped two frames so it runs.
    GameManager* openFarm();

    // The popups in the layer, bottom first.
    std::vector<engine::Node*> popups() const;
    // The topmost popup as T, or null.
    template <class T>
    T* top() const {
        const auto open = popups();
        return open.empty() ? nullptr : dynamic_cast<T*>(open.back());
    }
    // Class names of the open popups, bottom first.
    std::vector<std::string> openNames() const;

    // A finger down and up on the centre of widget `name` of `popup`; the frame runs.
    void tap(PopupBase* popup, const std::string& name);
    // The same near the bottom-left corner of the widget (a background outside the dialog).
    void tapCorner(PopupBase* popup, const std::string& name);
    // The device back key; the frame runs.
    void backKey();
    // The text shown by text widget `name` of `popup` ("<none>" when it has none).
    static std::string textOf(const PopupBase* popup, const std::string& name);
    static bool visible(const PopupBase* popup, const std::string& name);
    static bool touchEnabled(const PopupBase* popup, const std::string& name);

    // Registers sheet frames of these names, so pictures set by name can be read back.
    static void addFrames(const std::vector<std::string>& names);
    // The picture a sprite or button of `popup` shows (frame name, file or normal picture).
    static std::string pictureOf(const PopupBase* popup, const std::string& name);

    // The effects heard since the last call.
    std::vector<std::string> takeHeard();
    // The id of the latest alert, for answering it.
    int lastAlertId() const;

    testsupport::GameSound sound;

private:
    void startSound();
};

}  // namespace popuptest
