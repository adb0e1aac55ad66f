/*
 * Turns an image file or a sprite frame into the state that draw() copies into a render command.
 * The factories all pass through make(), and the init methods end in setTextureRect() or
 * setSpriteFrame(), which keep the content size in step with the picture. While a frame is held,
 * the file and frame names come from it, but the texture area, rotation and offset are the
 * sprite's own copies.
 */
#include "engine/scene/Sprite.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

namespace {
// A function-local static is built on first use, so a resolver can be installed even during static
// initialisation of another source file.
Sprite::ImageSizeResolver& resolver() {
    static Sprite::ImageSizeResolver instance;
    return instance;
}

// Allocation does not throw, so both running out of memory and a failed init end in null.
// Autorelease waits for success, which leaves plain delete correct on the failure path, also for a
// null pointer.
template <class Init>
Sprite* make(Init init) {
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite && init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}
}  // namespace

void Sprite::setImageSizeResolver(ImageSizeResolver r) { resolver() = std::move(r); }

bool Sprite::resolveImageSize(const std::string& file, Size& size) {
    // Having no resolver counts as success with size zero, so file sprites can still be created
    // without a rendering layer.
    if (!resolver()) {
        size = Size::ZERO;
        return true;
    }
    if (!resolver()(file, size)) {
        log("Sprite: cannot read the image \"%s\"", file.c_str());
        return false;
    }
    return true;
}

Sprite* Sprite::create() {
    return make([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return make([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return make([&](Sprite* s) { return s->initWithFile(file, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return make([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite::~Sprite() { ENGINE_SAFE_RELEASE_NULL(frame_); }

const std::string& Sprite::noName() {
    static const std::string none;
    return none;
}

bool Sprite::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    if (file.empty()) {
        log("Sprite: empty image file name");
        return false;
    }
    Size size;
    if (!init() || !resolveImageSize(file, size)) {
        return false;
    }
    textureFile_ = file;
    setTextureRect(Rect(Vec2::ZERO, size));
    return true;
}

// The whole-file init runs first, so the file must be readable even though the rectangle then
// replaces the size it gave.
bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    if (!initWithFile(file)) {
        return false;
    }
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: null sprite frame");
        return false;
    }
    if (!init()) {
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    // The cache has already logged a missing name; stopping here avoids a second message about a
    // null frame.
    return frame && initWithSpriteFrame(frame);
}

bool Sprite::setTexture(const std::string& file) {
    Size size;
    if (file.empty() || !resolveImageSize(file, size)) {
        return false;
    }
    // Dropping the frame makes getTextureFile() read textureFile_ again. Rotation and offset are
    // reset by hand because setTextureRect() leaves them alone, and a turned or trimmed frame may
    // have been shown before.
    ENGINE_SAFE_RELEASE_NULL(frame_);
    textureFile_ = file;
    rotated_ = false;
    frameOffset_ = Vec2::ZERO;
    setTextureRect(Rect(Vec2::ZERO, size));
    return true;
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite::setSpriteFrame: null frame ignored");
        return;
    }
    // The new frame is retained before the old one is released. Setting the same frame again skips
    // the counting but still copies its geometry below, undoing an earlier setTextureRect().
    if (frame != frame_) {
        frame->retain();
        ENGINE_SAFE_RELEASE_NULL(frame_);
        frame_ = frame;
    }
    textureRect_ = frame->getRect();
    rotated_ = frame->isRotated();
    frameOffset_ = frame->getOffset();
    // The untrimmed size keeps the node steady across an animation: a 40x30 area trimmed from a
    // 64x64 picture still gives a 64x64 node.
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        setSpriteFrame(frame);
    }
}

SpriteFrame* Sprite::getSpriteFrame() {
    if (!frame_) {
        // Made on first request and then kept, so repeated calls return the same frame. create()
        // returns it autoreleased, hence the retain; its name is empty because it was never
        // registered in the cache.
        frame_ = SpriteFrame::create(textureFile_, textureRect_);
        frame_->retain();
    }
    return frame_;
}

void Sprite::draw(Renderer& renderer, const VisitState& state) {
    const std::string& texture = getTextureFile();
    if (texture.empty()) {
        return;  // an empty sprite shows nothing
    }
    DrawCommand& command = scratchCommand();
    placeCommand(command, DrawCommand::Kind::Sprite, state);
    command.texture = texture;
    command.frameName = getSpriteFrameName();
    command.textureRect = textureRect_;
    command.rotated = rotated_;
    command.frameOffset = frameOffset_;
    command.flippedX = flippedX_;
    command.flippedY = flippedY_;
    command.repeatTexture = repeat_;
    renderer.submit(command);
}

}  // namespace engine
