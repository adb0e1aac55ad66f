/*
 * Wraps a Cairo image surface and its context in one move-only owner and adds the drawing helpers
 * the painters build on. The path helpers only append to the current path, which the caller then
 * fills or strokes. Drawing goes through the context, so pixel() and writePng() flush the surface
 * before its contents are read.
 */
#include "apps/artgen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace artgen {

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS || cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot create a " + std::to_string(width) + "x" + std::to_string(height) + " canvas");
    }
}

Canvas::~Canvas() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

// Clearing the source's handles leaves a single owner, so the destructor of the moved-from canvas
// releases nothing.
Canvas::Canvas(Canvas&& other) noexcept
    : width_(other.width_), height_(other.height_), surface_(other.surface_), cr_(other.cr_) {
    other.surface_ = nullptr;
    other.cr_ = nullptr;
}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(surface_, other.surface_);
    std::swap(cr_, other.cr_);
    return *this;
}

unsigned Canvas::pixel(int x, int y) const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // Rows are stride bytes apart, which may be more than width * 4. There is no range check: x
    // and y must lie inside the canvas.
    return *reinterpret_cast<const unsigned*>(data + y * stride + x * 4);
}

void Canvas::paint(const Canvas& other, double x, double y, double alpha) {
    cairo_save(cr_);
    cairo_set_source_surface(cr_, other.surface_, x, y);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

Canvas Canvas::mirrored() const {
    Canvas out(width_, height_);
    // Together these two map x to width_ - x: on a canvas 96 wide, the left edge lands at 96.
    cairo_translate(out.cr_, width_, 0);
    cairo_scale(out.cr_, -1, 1);
    cairo_set_source_surface(out.cr_, surface_, 0, 0);
    cairo_paint(out.cr_);
    cairo_identity_matrix(out.cr_);
    return out;
}

void Canvas::writePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    if (cairo_surface_write_to_png(surface_, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Sets the source only and draws nothing itself; 0xff8000 becomes 1.0, 0.502, 0.
void setColour(cairo_t* cr, unsigned rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha);
}

void fillWithPattern(cairo_t* cr, cairo_pattern_t* pattern) {
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    // The context holds its own reference, so the caller's is given up here.
    cairo_pattern_destroy(pattern);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring before the caller strokes keeps the pen unstretched; the path survives
    // cairo_restore.
    cairo_restore(cr);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps opposite corners from overlapping: a 40x20 box with r = 18 gets 10.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

}  // namespace artgen
