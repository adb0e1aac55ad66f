/*
 * Plays keyframe tracks onto the nodes under a target. addTrack stores tracks sorted by frame,
 * startWithTarget looks up and retains a node for each track, and step moves position_ on and has
 * apply sample the tracks there and write the values to the nodes. nodes_ runs parallel to
 * tracks_, so a change to one has to go through resolveNodes to keep the indexes matched. The goto
 * calls also work before there is a target: they record position and flags, and startWithTarget
 * then shows that frame.
 */
#include "engine/loader/ActionTimeline.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace engine::loader {

namespace {
// Frame positions are sums of float deltas: a frame reached within this much counts.
constexpr double kFrameEpsilon = 1e-4;

// The keyframes around `frame` that set a property: the value there, linear in between.
template <class T, class Get, class Lerp>
std::optional<T> sample(const std::vector<Keyframe>& keys, double frame, Get get, Lerp lerp) {
    // Relies on the keys being sorted by frame. Keys that leave the property unset are skipped, so
    // each property finds its own neighbours. Of two keys on the same frame, the later one ends up
    // as before.
    const Keyframe* before = nullptr;
    const Keyframe* after = nullptr;
    for (const Keyframe& k : keys) {
        if (!get(k)) continue;
        if (k.frame <= frame + kFrameEpsilon) {
            before = &k;
        } else {
            after = &k;
            break;
        }
    }
    if (!before && !after) return std::nullopt;
    if (!before) return *get(*after);
    if (!after) return *get(*before);
    // The divisor is above 0, since after lies beyond frame + kFrameEpsilon and before does not. t
    // can come out just below 0 when before was reached within the epsilon: keys at 10 and 20 with
    // frame 9.99995 give -0.000005, which the clamp turns into 0.
    const double t = (frame - before->frame) / static_cast<double>(after->frame - before->frame);
    return lerp(*get(*before), *get(*after), static_cast<float>(std::clamp(t, 0.0, 1.0)));
}

// Discrete values change at their keyframe.
template <class T, class Get>
std::optional<T> sampleStep(const std::vector<Keyframe>& keys, double frame, Get get) {
    // Returning the earlier value whatever the fraction is holds it until the next keyframe is
    // reached.
    return sample<T>(keys, frame, get, [](const T& a, const T&, float) { return a; });
}

float lerpFloat(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

ActionTimeline* ActionTimeline::create() {
    auto* timeline = new ActionTimeline();
    timeline->autorelease();
    return timeline;
}

ActionTimeline::~ActionTimeline() { releaseNodes(); }

void ActionTimeline::addTrack(TimelineTrack track) {
    // The stable sort keeps keyframes of one frame in the order given, which decides the one
    // sample uses.
    std::stable_sort(track.keyframes.begin(), track.keyframes.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
    tracks_.push_back(std::move(track));
    if (target_) resolveNodes();
}

ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* copy = create();
    // Content, speed and callback are copied, the playing state is not: the copy stands at frame
    // 0, without a target, until a goto call or resume.
    copy->tracks_ = tracks_;
    copy->duration_ = duration_;
    copy->speed_ = speed_;
    copy->lastFrameCallback_ = lastFrameCallback_;
    return copy;
}

// ---------------------------------------------------------------- target

void ActionTimeline::releaseNodes() {
    for (Node* n : nodes_) {
        if (n) n->release();
    }
    nodes_.clear();
}

void ActionTimeline::resolveNodes() {
    // The old nodes are released first because addTrack comes here again while a target is set. A
    // track without a node still gets a null entry, so that index i means the same track in both
    // vectors.
    releaseNodes();
    for (const TimelineTrack& track : tracks_) {
        Node* n = target_ ? findNodeByName(target_, track.node) : nullptr;
        if (!n) {
            log("ActionTimeline: no node named \"%s\" under \"%s\"; its track is ignored", track.node.c_str(),
                target_ ? target_->getName().c_str() : "");
        } else {
            n->retain();
        }
        nodes_.push_back(n);
    }
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    resolveNodes();
    if (shown_ || playing_) apply(position_);
}

void ActionTimeline::stop() {
    releaseNodes();
    Action::stop();
}

// ---------------------------------------------------------------- playing

void ActionTimeline::gotoFrameAndPlay(int start, int end, bool loop) {
    // The end is clamped against the clamped start, so start_ <= end_ holds: with a duration of
    // 60, start 70 and end 10 both become 60. The duration must therefore be set before playing.
    start_ = std::clamp(start, 0, duration_);
    end_ = std::clamp(end, start_, duration_);
    loop_ = loop;
    position_ = start_;
    playing_ = true;
    shown_ = true;
    if (target_) apply(position_);
}

void ActionTimeline::gotoFrameAndPause(int frame) {
    position_ = std::clamp(frame, 0, duration_);
    playing_ = false;
    shown_ = true;
    if (target_) apply(position_);
}

int ActionTimeline::getCurrentFrame() const { return static_cast<int>(std::floor(position_ + kFrameEpsilon)); }

void ActionTimeline::step(float dt) {
    if (!playing_ || !target_) return;
    position_ += static_cast<double>(dt) * kFramesPerSecond * speed_;
    if (position_ + kFrameEpsilon < end_) {
        apply(position_);
        return;
    }
    const double length = end_ - start_;
    // The overshoot carries into the next pass: from 10 to 60, position 62 wraps to 10 + 2 = 12. A
    // range of length 0 cannot wrap and stops at its end even when looping.
    if (loop_ && length > 0) {
        position_ = start_ + std::fmod(position_ - end_, length);
    } else {
        position_ = end_;
        playing_ = false;
    }
    apply(position_);
    reachedEnd();
}

void ActionTimeline::reachedEnd() {
    // Calling a copy lets the callback replace or clear lastFrameCallback_ while it runs. step
    // calls this last, so a goto made by the callback is not overwritten.
    std::function<void()> callback = lastFrameCallback_;
    if (!callback) return;
    // The callback may remove the animated node, and with it this action.
    retain();
    callback();
    release();
}

void ActionTimeline::apply(double frame) {
    for (size_t i = 0; i < tracks_.size() && i < nodes_.size(); ++i) {
        Node* node = nodes_[i];
        if (!node) continue;
        const auto& keys = tracks_[i].keyframes;
        if (auto p = sample<Vec2>(
                    keys, frame, [](const Keyframe& k) { return k.position; },
                    [](const Vec2& a, const Vec2& b, float t) { return a.lerp(b, t); })) {
            node->setPosition(*p);
        }
        if (auto s = sample<Vec2>(
                    keys, frame, [](const Keyframe& k) { return k.scale; },
                    [](const Vec2& a, const Vec2& b, float t) { return a.lerp(b, t); })) {
            node->setScale(s->x, s->y);
        }
        if (auto r = sample<float>(
                    keys, frame, [](const Keyframe& k) { return k.rotation; }, lerpFloat)) {
            node->setRotation(*r);
        }
        if (auto o = sample<float>(
                    keys, frame, [](const Keyframe& k) { return k.opacity; }, lerpFloat)) {
            node->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(*o, 0.0f, 255.0f))));
        }
        if (auto c = sample<Color3B>(
                    keys, frame, [](const Keyframe& k) { return k.color; },
                    [](const Color3B& a, const Color3B& b, float t) {
                        auto mix = [t](uint8_t x, uint8_t y) {
                            return static_cast<uint8_t>(std::lround(lerpFloat(x, y, t)));
                        };
                        return Color3B(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
                    })) {
            node->setColor(*c);
        }
        if (auto v = sampleStep<bool>(keys, frame, [](const Keyframe& k) { return k.visible; })) {
            node->setVisible(*v);
        }
        if (auto f = sampleStep<std::string>(keys, frame, [](const Keyframe& k) { return k.spriteFrame; })) {
            if (auto* sprite = dynamic_cast<Sprite*>(node)) {
                // Comparing the name first avoids setting the same frame again at each step.
                if (sprite->getSpriteFrameName() != *f) sprite->setSpriteFrame(*f);
            } else if (auto* image = dynamic_cast<ui::ImageView*>(node)) {
                image->loadTexture(*f, ui::Widget::TextureResType::PLIST);
            } else if (auto* button = dynamic_cast<ui::Button*>(node)) {
                button->loadTextureNormal(*f, ui::Widget::TextureResType::PLIST);
            }
        }
    }
}

}  // namespace engine::loader
