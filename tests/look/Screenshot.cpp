/*
 * Decodes a PNG once, in the constructor, and computes colour statistics from the decoded pixels.
 * Farm rectangles, whose y grows upwards, go through screenTop to become rows counted down from
 * the top, and the loops then clip them to the image. Reads outside the picture or after a failed
 * load give 0, the same value as black, so callers check ok() first.
 */
#include "tests/look/Screenshot.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace looktest {
namespace {

constexpr int kPlayHeight = 1136;
constexpr int kMenuOffset = 100;  // the farm sits this far above the top margin's mirror

// The farm's bottom edge as a screen row, from the screen height (the main scene's margins).
int farmBottomRow(int screenHeight) {
    // Height beyond kPlayHeight is split evenly: 1136 gives margin 0 and row 1036, 1386 gives
    // margin 125 and row 1161.
    const int topMargin = (screenHeight - kPlayHeight) / 2;
    return screenHeight - (topMargin + kMenuOffset);
}

}  // namespace

Screenshot::Screenshot(const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // On failure cairo returns an error surface, not null, so only the status tells; surface_ then
    // stays null and the size 0 by 0.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    surface_ = surface;
    cairo_surface_flush(surface_);
    width_ = cairo_image_surface_get_width(surface_);
    height_ = cairo_image_surface_get_height(surface_);
}

Screenshot::~Screenshot() {
    if (surface_) cairo_surface_destroy(surface_);
}

uint32_t Screenshot::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Rows lie stride bytes apart, which may be more than the width needs.
    const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
    return argb & 0xFFFFFFu;  // opaque screenshots: premultiplied equals straight colour
}

int Screenshot::distinctColours() const {
    std::unordered_set<uint32_t> colours;
    // Samples one pixel in four, so the result is a lower bound.
    for (int y = 0; y < height_; y += 2)
        for (int x = 0; x < width_; x += 2) colours.insert(pixel(x, y));
    return static_cast<int>(colours.size());
}

// For y 140 and h 500 on a 1136-high screen: 1036 - 640 = row 396.
int Screenshot::screenTop(const FarmRect& rect) const { return farmBottomRow(height_) - (rect.y + rect.h); }

MeanColour Screenshot::mean(const FarmRect& rect) const {
    MeanColour sum;
    long count = 0;
    const int top = screenTop(rect);
    for (int y = std::max(0, top); y < std::min(height_, top + rect.h); ++y) {
        for (int x = std::max(0, rect.x); x < std::min(width_, rect.x + rect.w); ++x) {
            const uint32_t p = pixel(x, y);
            sum.r += (p >> 16) & 0xFF;
            sum.g += (p >> 8) & 0xFF;
            sum.b += p & 0xFF;
            ++count;
        }
    }
    // A rectangle wholly off the picture keeps the zero mean instead of dividing by zero.
    if (count > 0) {
        sum.r /= static_cast<double>(count);
        sum.g /= static_cast<double>(count);
        sum.b /= static_cast<double>(count);
    }
    return sum;
}

int pixelsDifferentFrom(const Screenshot& shot, const Screenshot& picture, const FarmRect& rect, int tolerance) {
    int different = 0;
    const int top = shot.screenTop(rect);
    // The picture's own top row for the same farm point (it is farm-sized, top-left origin).
    const int pictureTop = picture.height() - (rect.y + rect.h);
    for (int dy = 0; dy < rect.h; ++dy) {
        const int y = top + dy;
        // Rows off the screen are skipped, not counted as different.
        if (y < 0 || y >= shot.height()) continue;
        for (int x = std::max(0, rect.x); x < std::min(shot.width(), rect.x + rect.w); ++x) {
            const uint32_t a = shot.pixel(x, y);
            const uint32_t b = picture.pixel(x, pictureTop + dy);
            for (int shift : {16, 8, 0}) {
                const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
                if (std::abs(d) > tolerance) {
                    ++different;
                    // One channel over the tolerance is enough; stopping here counts the pixel
                    // once.
                    break;
                }
            }
        }
    }
    return different;
}

}  // namespace looktest
