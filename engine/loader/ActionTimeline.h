#pragma once
// The animation stored with a layout: for named nodes of the layout, keyframes of their
// position, scale, rotation, opacity, visibility, tint and shown sprite frame. Between two
// keyframes that both set a number it moves linearly; visibility and the sprite frame change
// at the keyframe that sets them; before its first keyframe (after its last) a property
// keeps that keyframe's value.
//
// The timeline is an action run on the layout's root (root->runAction(timeline)); it finds
// each track's node by name among the root and its descendants when it starts. Frames count
// at 60 per second times the speed. It never finishes as an action: playing once stops on
// the end frame (and calls the last-frame callback), playing in a loop calls the callback on
// each pass of the end frame and starts over.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {
class Node;
}

namespace engine::loader {

struct Keyframe {
    int frame = 0;
    std::optional<Vec2> position;
    std::optional<Vec2> scale;
    std::optional<float> rotation;
    std::optional<float> opacity;
    std::optional<bool> visible;
    std::optional<Color3B> color;
    std::optional<std::string> spriteFrame;
};

struct TimelineTrack {
    std::string node;                 // the name of the animated node
    std::vector<Keyframe> keyframes;  // kept sorted by frame
};

class ActionTimeline : public Action {
public:
    static constexpr float kFramesPerSecond = 60.0f;

    static ActionTimeline* create();

    // ---- content
    // The end frame (frames run from 0 to the duration).
    void setDuration(int frames) { duration_ = frames < 0 ? 0 : frames; }
    int getDuration() const { return duration_; }
    void setTimeSpeed(float speed) { speed_ = speed < 0.0f ? 0.0f : speed; }
    float getTimeSpeed() const { return speed_; }
    // Adds a track (its keyframes are sorted by frame).
    void addTrack(TimelineTrack track);
    const std::vector<TimelineTrack>& getTracks() const { return tracks_; }
    ActionTimeline* clone() const;

    // ---- playing
    // Plays from `start` to the end frame, in a loop.
    void gotoFrameAndPlay(int start) { gotoFrameAndPlay(start, true); }
    void gotoFrameAndPlay(int start, bool loop) { gotoFrameAndPlay(start, duration_, loop); }
    void gotoFrameAndPlay(int start, int end, bool loop);
    // Shows the frame and stops there.
    void gotoFrameAndPause(int frame);
    void pause() { playing_ = false; }
    void resume() { playing_ = true; }
    bool isPlaying() const { return playing_; }
    int getCurrentFrame() const;
    int getStartFrame() const { return start_; }
    int getEndFrame() const { return end_; }
    // Called when playing reaches the end frame.
    void setLastFrameCallFunc(std::function<void()> callback) { lastFrameCallback_ = std::move(callback); }
    void clearLastFrameCallFunc() { lastFrameCallback_ = nullptr; }

    // ---- action
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

    ~ActionTimeline() override;

private:
    ActionTimeline() = default;
    void resolveNodes();
    void releaseNodes();
    void apply(double frame);
    void reachedEnd();

    std::vector<TimelineTrack> tracks_;
    std::vector<Node*> nodes_;  // per track, retained; null when no node has the name
    int duration_ = 0;
    float speed_ = 1.0f;
    int start_ = 0;
    int end_ = 0;
    double position_ = 0.0;
    bool loop_ = false;
    bool playing_ = false;
    bool shown_ = false;  // a frame was asked for before the timeline had a target
    std::function<void()> lastFrameCallback_;
};

}  // namespace engine::loader
