#pragma once
// The tutorial: two phases of hint popups, a pointing hand and two bonus alerts, driven by
// the frame step until the phase is 2. The phase is stored; the step within it is not. The
// game manager holds one and answers for it.
#include <string>

class GameManager;
namespace engine {
class Node;
}

class TutorialFlow {
public:
    explicit TutorialFlow(GameManager& manager) : manager_(manager) {}
    TutorialFlow(const TutorialFlow&) = delete;
    TutorialFlow& operator=(const TutorialFlow&) = delete;

    // Phase `phase` (as the farm is set up), at its first step.
    void reset(int phase) {
        phase_ = phase;
        step_ = 0;
    }
    int phase() const { return phase_; }
    int step() const { return step_; }
    // The next phase, stored, at its first step.
    void nextPhase();
    void nextStep() { ++step_; }
    // One frame step of the flow.
    void update();
    // Events: the pig a pasture tap brought has gone (phase 0 step 6), a pig-house tap
    // (step 4), the end of the truck's ride (step 8).
    void pigEnd();
    void houseTap();
    void truckEnd();
    // A bobbing hand pointing at `node` (in its parent), or at the top of a pig.
    void drawHand(engine::Node* node);
    void drawPigHand(engine::Node* pig);
    // Whether hint `step` is open in the popup layer.
    bool isHintOpen(int step) const;

private:
    void openHint(int step);
    void sendStepEvent();
    engine::Node* farmChild(const std::string& name) const;

    GameManager& manager_;
    int phase_ = 0;
    int step_ = 0;
};
