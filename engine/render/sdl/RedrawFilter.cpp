#include "engine/render/sdl/RedrawFilter.h"

#include <string>

namespace engine {

namespace {

bool isParticles(const DrawCommand& c) { return c.kind == DrawCommand::Kind::Particles && c.particles; }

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

// Every field that reaches the picture (particles are compared through what they point at).
bool sameCommand(const DrawCommand& a, const DrawCommand& b) {
    return a.kind == b.kind && a.transform == b.transform && a.contentSize == b.contentSize && a.color == b.color &&
           a.opacity == b.opacity && a.texture == b.texture && a.frameName == b.frameName &&
           a.textureRect == b.textureRect && a.rotated == b.rotated && a.frameOffset == b.frameOffset &&
           a.flippedX == b.flippedX && a.flippedY == b.flippedY && a.repeatTexture == b.repeatTexture &&
           a.text == b.text && a.fontFile == b.fontFile && a.fontSize == b.fontSize && a.textColor == b.textColor &&
           a.outlineColor == b.outlineColor && a.outlineSize == b.outlineSize && a.hAlign == b.hAlign &&
           a.vAlign == b.vAlign && a.dimensions == b.dimensions;
}

// `to` made equal to `from`: the strings are copied only where they differ (a walking
// sprite's command differs from its last in the transform alone).
void copyCommand(DrawCommand& to, const DrawCommand& from) {
    const auto copy = [](std::string& a, const std::string& b) {
        if (a != b) a = b;
    };
    copy(to.texture, from.texture);
    copy(to.frameName, from.frameName);
    copy(to.text, from.text);
    copy(to.fontFile, from.fontFile);
    to.kind = from.kind;
    to.transform = from.transform;
    to.contentSize = from.contentSize;
    to.color = from.color;
    to.opacity = from.opacity;
    to.textureRect = from.textureRect;
    to.rotated = from.rotated;
    to.frameOffset = from.frameOffset;
    to.flippedX = from.flippedX;
    to.flippedY = from.flippedY;
    to.repeatTexture = from.repeatTexture;
    to.fontSize = from.fontSize;
    to.textColor = from.textColor;
    to.outlineColor = from.outlineColor;
    to.outlineSize = from.outlineSize;
    to.hAlign = from.hAlign;
    to.vAlign = from.vAlign;
    to.dimensions = from.dimensions;
    to.particles = from.particles;
    to.source = from.source;
}

}  // namespace

RedrawFilter::RedrawFilter(Renderer& target) : target_(target) {}

void RedrawFilter::setVisible(bool visible) {
    if (visible && !visible_) invalid_ = true;
    visible_ = visible;
}

void RedrawFilter::beginFrame(const FrameInfo& info) {
    info_ = info;
    count_ = 0;
    overwritten_ = false;
    same_ = enabled_ && haveDrawn_ && !invalid_ && info.designSize == previousInfo_.designSize &&
            info.frameSize == previousInfo_.frameSize;
}

void RedrawFilter::submit(const DrawCommand& command) {
    if (!visible_) return;
    if (count_ == frame_.size()) frame_.emplace_back();
    // The slot holds what was submitted at this place before (the last frame handed on, at
    // a place that frame had): it is overwritten only where the command differs, so a
    // frame like the last one copies nothing.
    Recorded& recorded = frame_[count_];
    const bool particles = isParticles(command);
    const bool same = sameCommand(command, recorded.command) && particles == isParticles(recorded.command) &&
                      (!particles || sameParticles(*command.particles, recorded.particles));
    if (!same) {
        copyCommand(recorded.command, command);
        if (particles) recorded.particles = *command.particles;
        overwritten_ = true;
    }
    recorded.command.source = command.source;
    same_ = same_ && same && count_ < previousCount_;
    ++count_;
}

void RedrawFilter::endFrame() {
    if (!visible_ || (same_ && count_ == previousCount_)) {
        // A frame left out that changed what the slots hold leaves nothing to compare with.
        if (overwritten_) invalid_ = true;
        overwritten_ = false;
        ++skipped_;
        return;
    }
    target_.beginFrame(info_);
    for (size_t i = 0; i < count_; ++i) {
        Recorded& recorded = frame_[i];
        // The frame's own copy of the batch is what was compared.
        if (isParticles(recorded.command)) recorded.command.particles = &recorded.particles;
        target_.submit(recorded.command);
    }
    target_.endFrame();
    ++drawn_;
    haveDrawn_ = true;
    invalid_ = false;
    previousCount_ = count_;
    previousInfo_ = info_;
    overwritten_ = false;
}

}  // namespace engine
