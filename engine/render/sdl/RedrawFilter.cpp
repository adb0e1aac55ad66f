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

}  // namespace

RedrawFilter::RedrawFilter(Renderer& target) : target_(target) {}

void RedrawFilter::setVisible(bool visible) {
    if (visible && !visible_) invalid_ = true;
    visible_ = visible;
}

void RedrawFilter::beginFrame(const FrameInfo& info) {
    info_ = info;
    count_ = 0;
    same_ = enabled_ && haveDrawn_ && !invalid_ && info.designSize == previousInfo_.designSize &&
            info.frameSize == previousInfo_.frameSize;
}

void RedrawFilter::submit(const DrawCommand& command) {
    if (!visible_) return;
    std::vector<Recorded>& frame = current();
    if (count_ == frame.size()) frame.emplace_back();
    Recorded& recorded = frame[count_];
    // Assignment keeps the storage of the slot's strings and particles from frame to frame.
    recorded.command = command;
    const bool particles = isParticles(command);
    if (particles) recorded.particles = *command.particles;
    if (same_) {
        if (count_ >= previousCount_) {
            same_ = false;
        } else {
            const Recorded& before = previous()[count_];
            same_ = sameCommand(command, before.command) &&
                    (!particles || sameParticles(recorded.particles, before.particles));
        }
    }
    ++count_;
}

void RedrawFilter::endFrame() {
    if (!visible_ || (same_ && count_ == previousCount_)) {
        ++skipped_;
        return;
    }
    target_.beginFrame(info_);
    std::vector<Recorded>& frame = current();
    for (size_t i = 0; i < count_; ++i) {
        Recorded& recorded = frame[i];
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
    currentIndex_ = 1 - currentIndex_;
}

}  // namespace engine
