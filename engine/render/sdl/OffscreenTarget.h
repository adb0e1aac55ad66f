#pragma once
// A picture in memory to draw frames into without a display: an ARGB8888 SDL surface and
// an SdlRenderer drawing into it with the software rasterizer. Used for --screenshot in
// headless runs, the render tests and the drawing benchmark.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/math/Color.h"

namespace engine {

class SdlRenderer;

class OffscreenTarget {
public:
    // A width x height picture; check isValid() (a failure is logged). Needs
    // SdlGraphics::init (without video).
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool isValid() const { return renderer_ != nullptr; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // The engine renderer to hand the director (valid while the target lives).
    SdlRenderer& getRenderer() { return *renderer_; }
    SDL_Surface* getSurface() const { return surface_; }

    // The colour of a pixel (origin top-left); transparent black outside the picture.
    Color4B pixelAt(int x, int y) const;
    // Writes the picture to a PNG file; false (logged) on failure.
    bool savePng(const std::string& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace engine
