#pragma once
// A Cairo image surface with its drawing context: the unit every painter draws into and
// every sheet or file is made from. Pixels are Cairo's premultiplied ARGB32.

#include <cairo.h>

#include <string>

namespace artgen {

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    // Premultiplied pixel at (x, y) as 0xAARRGGBB; flushes pending drawing first.
    unsigned pixel(int x, int y) const;
    // Draws another canvas onto this one with its top-left corner at (x, y).
    void paint(const Canvas& other, double x = 0, double y = 0, double alpha = 1.0);
    // A copy mirrored left to right (a pig walking left becomes one walking right).
    Canvas mirrored() const;
    // Writes a PNG; throws std::runtime_error with the path when Cairo refuses.
    void writePng(const std::string& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

// Fills the current path with a colour given as 0xRRGGBB and alpha.
void setColour(cairo_t* cr, unsigned rgb, double alpha = 1.0);
// Fills the current path with `pattern` (a gradient) and releases the pattern.
void fillWithPattern(cairo_t* cr, cairo_pattern_t* pattern);
// Adds an ellipse to the path.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
// Adds a rounded rectangle to the path.
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);

}  // namespace artgen
