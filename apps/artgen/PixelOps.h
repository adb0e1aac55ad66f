#pragma once
// Per-pixel colour changes on a canvas. They work on un-premultiplied colour and keep alpha
// as it is: Cairo's HSL blend modes leave dark fringes on anti-aliased edges, these do not.

#include "apps/artgen/Canvas.h"

namespace artgen {

struct Hsl {
    double h = 0;  // degrees 0..360
    double s = 0;  // 0..1
    double l = 0;  // 0..1
};

Hsl rgbToHsl(double r, double g, double b);
void hslToRgb(const Hsl& hsl, double& r, double& g, double& b);

// A recolouring: hue turned to `hue` (relative to `baseHue`, so shading keeps its spread),
// saturation multiplied, lightness pushed towards white (light > 0) or black (light < 0).
struct Recolour {
    double hue = -1;     // target hue in degrees; negative keeps the hue
    double sat = 1.0;    // saturation factor
    double light = 0.0;  // -1..1
};

// Applies a recolouring to every pixel; baseHue is the hue of the source's main colour.
void recolour(Canvas& canvas, const Recolour& change, double baseHue);

// The night look: darker and bluer, the same for every night picture.
void nightShade(Canvas& canvas);

// Darkens by a factor (pressed buttons): colour times factor, alpha kept.
void darken(Canvas& canvas, double factor);

// Mixes every visible pixel towards a colour by amount (0..1), alpha kept (hit flashes).
void flash(Canvas& canvas, unsigned rgb, double amount);

// The most common opaque colour, as 0xRRGGBB (the skin of an emoji animal).
unsigned dominantColour(const Canvas& canvas);

// Mean of the un-premultiplied colour over pixels with alpha above half, as r, g, b in 0..1,
// and the share of such pixels. Used by checks and by the content tests.
struct ColourStats {
    double r = 0, g = 0, b = 0;
    double coverage = 0;
};
ColourStats colourStats(const Canvas& canvas);

}  // namespace artgen
