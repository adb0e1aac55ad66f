#pragma once
// One hint of the tutorial: the guide's picture and a line of text, closed by tapping the
// stamp. The tutorial flow opens one per step and finds it again by its name
// ("tutorial_popup" followed by the step); the feed popup opens the hint of step 10 itself.
// Main thread only.
#include <string>

#include "Classes/Popup/PopupBase.h"

class PopupTutorial : public PopupBase {
public:
    // Null when the layout "popuptutorial" cannot be loaded (said in the log).
    static PopupTutorial* create();
    bool init() override;

    // Shows hint `step` (0 to 11, an index of tutorialTable) and binds the stamp. A step out
    // of range is logged and shows hint 0.
    void Setting(int step);
    // Every frame: the hint's text.
    void update(float dt) override;

    std::string getClassName() const override { return "PopupTutorial"; }
    int getStep() const { return step_; }

    // Lets the tutorial flow open hints: each is created, set to its step and returned.
    static void registerFactory();

private:
    PopupTutorial() = default;
    engine::Node* find(const std::string& name) const;

    int step_ = 0;
};
