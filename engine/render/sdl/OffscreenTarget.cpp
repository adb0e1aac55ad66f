/*
 * Creates a surface and then a renderer on top of it, so that pixelAt and savePng read the surface
 * directly. When the size is not positive or the surface cannot be made, the constructor returns
 * early with both pointers null, and both readers check for that.
 */
#include "engine/render/sdl/OffscreenTarget.h"

#include <SDL_image.h>

#include "engine/base/Log.h"
#include "engine/render/sdl/SdlGraphics.h"
#include "engine/render/sdl/SdlRenderer.h"

namespace engine {

OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) {
        log("OffscreenTarget: %dx%d is no picture size", width, height);
        return;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        log("OffscreenTarget: cannot make a %dx%d picture: %s", width, height, SDL_GetError());
        return;
    }
    renderer_ = std::make_unique<SdlRenderer>(surface_, SdlGraphics::fonts());
}

OffscreenTarget::~OffscreenTarget() {
    // The renderer was built on surface_, so it goes first; left to member destruction, it would
    // go only after this body had freed the surface.
    renderer_.reset();
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

Color4B OffscreenTarget::pixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Color4B(0, 0, 0, 0);
    }
    SDL_LockSurface(surface_);
    // The pitch is in bytes and may include padding, so the row is found in bytes before indexing
    // 4-byte pixels: (3, 2) lies at 2 * pitch + 12.
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    SDL_UnlockSurface(surface_);
    Uint8 r, g, b, a;
    SDL_GetRGBA(value, surface_->format, &r, &g, &b, &a);
    return Color4B(r, g, b, a);
}

bool OffscreenTarget::savePng(const std::string& path) const {
    if (!surface_) {
        log("OffscreenTarget: no picture to save to \"%s\"", path.c_str());
        return false;
    }
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        log("OffscreenTarget: cannot write \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
