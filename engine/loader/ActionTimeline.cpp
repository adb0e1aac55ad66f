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
    const double t = (frame - before->frame) / static_cast<double>(after->frame - before->frame);
    return lerp(*get(*before), *get(*after), static_cast<float>(std::clamp(t, 0.0, 1.0)));
}

// Discrete values change at their keyframe.
template <class T, class Get>
std::optional<T> sampleStep(const std::vector<Keyframe>& keys, double frame, Get get) {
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
    std::stable_sort(track.keyframes.begin(), track.keyframes.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
    _tracks.push_back(std::move(track));
    if (_target) resolveNodes();
}

ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* copy = create();
    copy->_tracks = _tracks;
    copy->_duration = _duration;
    copy->_speed = _speed;
    copy->_lastFrameCallback = _lastFrameCallback;
    return copy;
}

// ---------------------------------------------------------------- target

void ActionTimeline::releaseNodes() {
    for (Node* n : _nodes) {
        if (n) n->release();
    }
    _nodes.clear();
}

void ActionTimeline::resolveNodes() {
    releaseNodes();
    for (const TimelineTrack& track : _tracks) {
        Node* n = _target ? findNodeByName(_target, track.node) : nullptr;
        if (!n) {
            log("ActionTimeline: no node named \"%s\" under \"%s\"; its track is ignored", track.node.c_str(),
                _target ? _target->getName().c_str() : "");
        } else {
            n->retain();
        }
        _nodes.push_back(n);
    }
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    resolveNodes();
    if (_shown || _playing) apply(_position);
}

void ActionTimeline::stop() {
    releaseNodes();
    Action::stop();
}

// ---------------------------------------------------------------- playing

void ActionTimeline::gotoFrameAndPlay(int start, int end, bool loop) {
    _start = std::clamp(start, 0, _duration);
    _end = std::clamp(end, _start, _duration);
    _loop = loop;
    _position = _start;
    _playing = true;
    _shown = true;
    if (_target) apply(_position);
}

void ActionTimeline::gotoFrameAndPause(int frame) {
    _position = std::clamp(frame, 0, _duration);
    _playing = false;
    _shown = true;
    if (_target) apply(_position);
}

int ActionTimeline::getCurrentFrame() const { return static_cast<int>(std::floor(_position + kFrameEpsilon)); }

void ActionTimeline::step(float dt) {
    if (!_playing || !_target) return;
    _position += static_cast<double>(dt) * kFramesPerSecond * _speed;
    if (_position + kFrameEpsilon < _end) {
        apply(_position);
        return;
    }
    const double length = _end - _start;
    if (_loop && length > 0) {
        _position = _start + std::fmod(_position - _end, length);
    } else {
        _position = _end;
        _playing = false;
    }
    apply(_position);
    reachedEnd();
}

void ActionTimeline::reachedEnd() {
    std::function<void()> callback = _lastFrameCallback;
    if (!callback) return;
    // The callback may remove the animated node, and with it this action.
    retain();
    callback();
    release();
}

void ActionTimeline::apply(double frame) {
    for (size_t i = 0; i < _tracks.size() && i < _nodes.size(); ++i) {
        Node* node = _nodes[i];
        if (!node) continue;
        const auto& keys = _tracks[i].keyframes;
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
