/*
 * Rewrites or measures a canvas one pixel at a time. The colour changes share one loop that
 * divides alpha out, hands plain r, g, b to a short callback and multiplies alpha back in, so
 * transparency never changes. Recolouring passes through HSL and back inside that callback. The
 * measuring functions only read, and the dominant colour can supply the base hue for a
 * recolouring.
 */
#include "apps/artgen/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace artgen {

namespace {

// Visits every pixel as un-premultiplied r, g, b in 0..1 with alpha 0..255; the callback
// changes r, g, b in place and the result is premultiplied again.
template <typename F>
void forEachPixel(Canvas& canvas, F&& change) {
    cairo_surface_t* s = canvas.surface();
    // Cairo may still hold drawing back, so it must be flushed before the memory is read or
    // written directly.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < canvas.height(); ++y) {
        auto* row = reinterpret_cast<unsigned*>(data + y * stride);
        for (int x = 0; x < canvas.width(); ++x) {
            const unsigned p = row[x];
            const unsigned a = p >> 24;
            // Without this skip, the divisions by alpha below would be by zero.
            if (a == 0) continue;
            double r = ((p >> 16) & 0xff) / double(a);
            double g = ((p >> 8) & 0xff) / double(a);
            double b = (p & 0xff) / double(a);
            change(r, g, b);
            // Callbacks may overshoot 0..1. Clamping keeps each channel at or below alpha, as
            // premultiplied pixels require: at alpha 128, 0.5 packs to 64 and 1.3 to 128.
            auto pack = [a](double v) { return unsigned(std::lround(std::clamp(v, 0.0, 1.0) * a)); };
            row[x] = (a << 24) | (pack(r) << 16) | (pack(g) << 8) | pack(b);
        }
    }
    // Tells Cairo that the pixels changed behind its back.
    cairo_surface_mark_dirty(s);
}

double hueToChannel(double p, double q, double t) {
    // The caller's offset of a third leaves t at most one turn out, so a single wrap is enough.
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

}  // namespace

Hsl rgbToHsl(double r, double g, double b) {
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    Hsl out;
    out.l = (mx + mn) / 2;
    // Greys have no hue; returning here keeps h and s at 0 and avoids dividing by zero.
    if (mx - mn < 1e-9) return out;
    const double d = mx - mn;
    out.s = out.l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    double h;
    if (mx == r)
        h = (g - b) / d + (g < b ? 6 : 0);
    else if (mx == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    out.h = h * 60;
    return out;
}

void hslToRgb(const Hsl& hsl, double& r, double& g, double& b) {
    if (hsl.s <= 0) {
        r = g = b = hsl.l;
        return;
    }
    // q is the highest channel and p the lowest: full saturation at lightness 0.5 gives 1 and 0.
    const double q = hsl.l < 0.5 ? hsl.l * (1 + hsl.s) : hsl.l + hsl.s - hsl.l * hsl.s;
    const double p = 2 * hsl.l - q;
    // Shifted hues may be negative or above 360; -30 becomes 330 here.
    const double h = std::fmod(std::fmod(hsl.h, 360.0) + 360.0, 360.0) / 360.0;
    r = hueToChannel(p, q, h + 1.0 / 3);
    g = hueToChannel(p, q, h);
    b = hueToChannel(p, q, h - 1.0 / 3);
}

void recolour(Canvas& canvas, const Recolour& change, double baseHue) {
    // A shift rather than a fixed hue: with base 20 and target 210, a pixel at 25 lands on 215.
    const double shift = change.hue < 0 ? 0 : change.hue - baseHue;
    forEachPixel(canvas, [&](double& r, double& g, double& b) {
        Hsl c = rgbToHsl(r, g, b);
        c.h += shift;
        c.s = std::clamp(c.s * change.sat, 0.0, 1.0);
        // Lightness 0.4 becomes 0.7 with light 0.5, and 0.2 with light -0.5.
        c.l = change.light >= 0 ? c.l + (1 - c.l) * change.light : c.l * (1 + change.light);
        hslToRgb(c, r, g, b);
    });
}

void nightShade(Canvas& canvas) {
    forEachPixel(canvas, [](double& r, double& g, double& b) {
        r = r * 0.38 + 0.02;
        g = g * 0.45 + 0.04;
        b = b * 0.62 + 0.14;
    });
}

void darken(Canvas& canvas, double factor) {
    forEachPixel(canvas, [factor](double& r, double& g, double& b) {
        r *= factor;
        g *= factor;
        b *= factor;
    });
}

void flash(Canvas& canvas, unsigned rgb, double amount) {
    const double fr = ((rgb >> 16) & 0xff) / 255.0, fg = ((rgb >> 8) & 0xff) / 255.0, fb = (rgb & 0xff) / 255.0;
    forEachPixel(canvas, [&](double& r, double& g, double& b) {
        r += (fr - r) * amount;
        g += (fg - g) * amount;
        b += (fb - b) * amount;
    });
}

unsigned dominantColour(const Canvas& canvas) {
    std::map<unsigned, int> counts;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const unsigned p = canvas.pixel(x, y);
            // At full alpha the premultiplied value equals the plain colour, so no division is
            // needed.
            if ((p >> 24) != 0xff) continue;
            // Quantise to 5 bits per channel so shading noise falls into one bucket.
            counts[p & 0xf8f8f8]++;
        }
    }
    unsigned best = 0xffc0cb;
    int bestCount = 0;
    for (const auto& [colour, count] : counts) {
        // The map runs in ascending order, so on a tie the lowest colour value wins.
        if (count > bestCount) {
            // Returns the middle of the bucket: 0xd0..0xd7 gives 0xd4.
            best = colour | 0x040404;
            bestCount = count;
        }
    }
    return best;
}

ColourStats colourStats(const Canvas& canvas) {
    ColourStats st;
    long n = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const unsigned p = canvas.pixel(x, y);
            const unsigned a = p >> 24;
            // Faint edge pixels are left out, which also rules out a zero alpha.
            if (a < 128) continue;
            st.r += ((p >> 16) & 0xff) / double(a);
            st.g += ((p >> 8) & 0xff) / double(a);
            st.b += (p & 0xff) / double(a);
            ++n;
        }
    }
    if (n > 0) {
        st.r /= n;
        st.g /= n;
        st.b /= n;
    }
    st.coverage = double(n) / (double(canvas.width()) * canvas.height());
    return st;
}

}  // namespace artgen
