#pragma once
// A PNG the program wrote, read back for pixel checks, and the statistics the look tests use.
// Rectangles are in farm layout units (origin bottom-left of the farm), converted with the
// same margins the main scene uses to place the farm on the screen.
#include <cairo.h>

#include <cstdint>
#include <string>

namespace looktest {

// A rectangle of the farm: x, y of the bottom-left corner, width, height.
struct FarmRect {
    int x, y, w, h;
};

// Mean colour of a region, channels 0..255.
struct MeanColour {
    double r = 0, g = 0, b = 0;
    double brightness() const { return (r + g + b) / 3.0; }
    // The blue share of the colour, 0..1.
    double blueShare() const { return r + g + b > 0 ? b / (r + g + b) : 0.0; }
};

class Screenshot {
public:
    explicit Screenshot(const std::string& path);
    ~Screenshot();
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    bool ok() const { return surface_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The pixel at a screen point (top-left origin) as 0xRRGGBB, alpha dropped.
    uint32_t pixel(int x, int y) const;
    // How many different colours the whole picture holds (a blank or flat frame has one).
    int distinctColours() const;
    MeanColour mean(const FarmRect& rect) const;
    // Screen row of the top edge of a farm rectangle (the farm sits 100 units above the
    // screen's lower margin).
    int screenTop(const FarmRect& rect) const;

private:
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// Pixels of a farm rectangle whose colour differs from `picture` at the same point of the
// farm by more than `tolerance` in some channel. `picture` is a farm-sized image (such as
// the background) drawn at the farm's origin.
int pixelsDifferentFrom(const Screenshot& shot, const Screenshot& picture, const FarmRect& rect, int tolerance);

}  // namespace looktest
