#include "engine/render/sdl/RedrawFilter.h"

#include <string>

namespace engine {

namespace {

bool isParticles(const DrawCommand& c) {
    return c.kind == DrawCommand::Kind::Custom && c.customData && c.customType == ParticleBatch::TYPE;
}

bool sameParticles(const ParticleBatch& a, const ParticleBatch& b) {
    if (a.texture != b.texture || a.additive != b.additive || a.worldSpace != b.worldSpace ||
        a.quads.size() != b.quads.size())
        return false;
    for (size_t i = 0; i < a.quads.size(); ++i) {
        const ParticleQuad& p = a.quads[i];
        const ParticleQuad& q = b.quads[i];
        if (!(p.position == q.position) || p.size != q.size || p.rotation != q.rotation || !(p.color == q.color))
            return false;
    }
    return true;
}

// Every field that reaches the picture (customData is compared through what it points at).
bool sameCommand(const DrawCommand& a, const DrawCommand& b) {
    return a.kind == b.kind && a.transform == b.transform && a.contentSize == b.contentSize && a.color == b.color &&
           a.opacity == b.opacity && a.texture == b.texture && a.frameName == b.frameName &&
           a.textureRect == b.textureRect && a.rotated == b.rotated && a.frameOffset == b.frameOffset &&
           a.flippedX == b.flippedX && a.flippedY == b.flippedY && a.repeatTexture == b.repeatTexture &&
           a.text == b.text && a.fontFile == b.fontFile && a.fontSize == b.fontSize && a.textColor == b.textColor &&
           a.outlineColor == b.outlineColor && a.outlineSize == b.outlineSize && a.hAlign == b.hAlign &&
           a.vAlign == b.vAlign && a.dimensions == b.dimensions && a.customType == b.customType;
}

}  // namespace

RedrawFilter::RedrawFilter(Renderer& target) : _target(target) {}

void RedrawFilter::setVisible(bool visible) {
    if (visible && !_visible) _invalid = true;
    _visible = visible;
}

void RedrawFilter::beginFrame(const FrameInfo& info) {
    _info = info;
    _count = 0;
    _same = _enabled && _haveDrawn && !_invalid && info.designSize == _previousInfo.designSize &&
            info.frameSize == _previousInfo.frameSize;
}

void RedrawFilter::submit(const DrawCommand& command) {
    if (!_visible) return;
    std::vector<Recorded>& frame = current();
    if (_count == frame.size()) frame.emplace_back();
    Recorded& recorded = frame[_count];
    // Assignment keeps the storage of the slot's strings and particles from frame to frame.
    recorded.command = command;
    const bool particles = isParticles(command);
    if (particles) recorded.particles = *static_cast<const ParticleBatch*>(command.customData);
    if (_same) {
        if (command.kind == DrawCommand::Kind::Custom && !particles) {
            _same = false;  // what it shows is unknown here
        } else if (_count >= _previousCount) {
            _same = false;
        } else {
            const Recorded& before = previous()[_count];
            _same = sameCommand(command, before.command) &&
                    (!particles || sameParticles(recorded.particles, before.particles));
        }
    }
    ++_count;
}

void RedrawFilter::endFrame() {
    if (!_visible || (_same && _count == _previousCount)) {
        ++_skipped;
        return;
    }
    _target.beginFrame(_info);
    std::vector<Recorded>& frame = current();
    for (size_t i = 0; i < _count; ++i) {
        Recorded& recorded = frame[i];
        // The frame's own copy of the batch is what was compared.
        if (isParticles(recorded.command)) recorded.command.customData = &recorded.particles;
        _target.submit(recorded.command);
    }
    _target.endFrame();
    ++_drawn;
    _haveDrawn = true;
    _invalid = false;
    _previousCount = _count;
    _previousInfo = _info;
    _currentIndex = 1 - _currentIndex;
}

}  // namespace engine
