#include "engine/render/sdl/OffscreenTarget.h"

#include <SDL_image.h>

#include "engine/base/Log.h"
#include "engine/render/sdl/SdlGraphics.h"
#include "engine/render/sdl/SdlRenderer.h"

namespace engine {

OffscreenTarget::OffscreenTarget(int width, int height) : _width(width), _height(height) {
    if (width <= 0 || height <= 0) {
        log("OffscreenTarget: %dx%d is no picture size", width, height);
        return;
    }
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!_surface) {
        log("OffscreenTarget: cannot make a %dx%d picture: %s", width, height, SDL_GetError());
        return;
    }
    _renderer = std::make_unique<SdlRenderer>(_surface, SdlGraphics::fonts());
}

OffscreenTarget::~OffscreenTarget() {
    _renderer.reset();
    if (_surface) {
        SDL_FreeSurface(_surface);
    }
}

Color4B OffscreenTarget::pixelAt(int x, int y) const {
    if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height) {
        return Color4B(0, 0, 0, 0);
    }
    SDL_LockSurface(_surface);
    const auto* row = static_cast<const uint8_t*>(_surface->pixels) + y * _surface->pitch;
    Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    SDL_UnlockSurface(_surface);
    Uint8 r, g, b, a;
    SDL_GetRGBA(value, _surface->format, &r, &g, &b, &a);
    return Color4B(r, g, b, a);
}

bool OffscreenTarget::savePng(const std::string& path) const {
    if (!_surface) {
        log("OffscreenTarget: no picture to save to \"%s\"", path.c_str());
        return false;
    }
    if (IMG_SavePNG(_surface, path.c_str()) != 0) {
        log("OffscreenTarget: cannot write \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
