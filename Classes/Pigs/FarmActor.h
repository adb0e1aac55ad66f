#pragma once
// What the game manager needs of everything that walks on the farm (pigs and enemies):
// a node in the farm's "pig" layer that says when it is finished, and that can be frozen
// and woken with the farm. The pig and enemy actors derive from it.
#include "engine/scene/Node.h"

class FarmActor : public engine::Node {
public:
    // True once the actor has finished (shipped, eaten, gone); the manager then removes it.
    // Plain, not virtual: the manager asks every actor at every frame.
    bool getDie() const { return die_; }
    void setDie(bool die) { die_ = die; }

    // The actor's kind (pig kinds 0 to 49, enemy kinds 0 to 3).
    int getKind() const { return kind_; }
    void setKind(int kind) { kind_ = kind; }

    // The behaviour state the actor is in.
    virtual int getAi() const { return ai_; }
    // Sets the next behaviour state and starts it at once (the actor's changeAi).
    virtual void startAi(int state) { ai_ = state; }

    // The farm pauses: actions, callbacks and listeners stop.
    virtual void pauseActor() { pause(); }
    // The farm resumes: actions and listeners run again and the frame callback is back.
    virtual void resumeActor() {
        resume();
        scheduleUpdate();
    }

protected:
    FarmActor() = default;

private:
    bool die_ = false;
    int kind_ = 0;
    int ai_ = 0;
};
