/*
 * Paints a pig of a given kind, facing and walking step, and builds frames, icons and share cards
 * from that one routine. paintPig picks the view and box size, and drawPig fills three layers:
 * things behind the pig, the recoloured body with its skin marks, and features and props on top.
 * Shapes are placed in fractions of the box, so the same code serves different picture sizes. The
 * skin colour is sampled once per thread from the emoji face, which needs working fonts before the
 * first pig. Only the left-looking side view is drawn; the right-looking one is its mirror image.
 */
#include "apps/artgen/PigPainter.h"

#include "apps/artgen/Fonts.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace artgen {

namespace {

// ---------------------------------------------------------------------------------------
// Geometry: the pig is drawn in a square box of side s; (u, v) are fractions of the box.
// ---------------------------------------------------------------------------------------
enum class View { Front, Side, Back };

// The corner (x, y) and side s are in pixels. Fractions may leave 0..1: with y = 20 and s = 100, a
// v of -0.12 lands at pixel 8, above the box. Lengths are multiplied by s alone, without the
// corner.
struct Box {
    double x, y, s;
    double px(double u) const { return x + u * s; }
    double py(double v) const { return y + v * s; }
};

struct Point {
    double u, v;
};

// Where each prop spot sits in each view; a negative u hides the prop in that view.
Point spotPoint(Spot spot, View view) {
    switch (view) {
        case View::Front:
            switch (spot) {
                case Spot::Head:
                    return {0.5, 0.1};
                case Spot::Eyes:
                    return {0.5, 0.38};
                case Spot::Cheek:
                    return {0.25, 0.5};
                case Spot::Neck:
                    return {0.5, 0.68};
                case Spot::Hand:
                    return {0.88, 0.72};
                case Spot::Above:
                    return {0.5, -0.12};
                case Spot::Back:
                    return {0.12, 0.5};
                case Spot::Belly:
                    return {0.5, 0.8};
            }
            break;
        case View::Side:
            switch (spot) {
                case Spot::Head:
                    // The side view looks left, so face spots have small u values and the back
                    // lies to the right.
                    return {0.3, 0.14};
                case Spot::Eyes:
                    return {0.2, 0.38};
                case Spot::Cheek:
                    return {0.14, 0.52};
                case Spot::Neck:
                    return {0.42, 0.6};
                case Spot::Hand:
                    return {0.1, 0.8};
                case Spot::Above:
                    return {0.5, -0.1};
                case Spot::Back:
                    return {0.66, 0.28};
                case Spot::Belly:
                    return {0.6, 0.66};
            }
            break;
        case View::Back:
            switch (spot) {
                case Spot::Head:
                    return {0.5, 0.16};
                case Spot::Eyes:
                    // The face is turned away here, so the spot is hidden even when a prop's view
                    // bits include the back.
                    return {-1, 0};
                case Spot::Cheek:
                    return {-1, 0};
                case Spot::Neck:
                    return {0.5, 0.5};
                case Spot::Hand:
                    return {0.88, 0.68};
                case Spot::Above:
                    return {0.5, -0.1};
                case Spot::Back:
                    return {0.5, 0.5};
                case Spot::Belly:
                    return {0.5, 0.82};
            }
            break;
    }
    // Reached only by a value outside the enums, which then hides the prop.
    return {-1, 0};
}

// Head centre and radius per view, for hair, horns, ears and halos.
struct Head {
    // Shares of the box side. drawOnTop derives the widths of hair, bands and halos from r, so a
    // new radius changes those too.
    double u, v, r;
};
Head headOf(View view) {
    switch (view) {
        case View::Front:
            return {0.5, 0.38, 0.33};
        case View::Side:
            return {0.27, 0.4, 0.21};
        case View::Back:
            return {0.5, 0.36, 0.26};
    }
    return {0.5, 0.4, 0.3};
}

// The body ellipse per view (patterns are clipped to it).
struct Oval {
    // Centre and half-axes, so the edges are u - ru and u + ru: the front body runs from 0.2 to
    // 0.8 across and from 0.6 to 0.88 down.
    double u, v, ru, rv;
};
Oval bodyOf(View view) {
    switch (view) {
        case View::Front:
            return {0.5, 0.74, 0.3, 0.14};
        case View::Side:
            return {0.6, 0.55, 0.3, 0.22};
        case View::Back:
            return {0.5, 0.66, 0.36, 0.27};
    }
    return {0.5, 0.6, 0.3, 0.2};
}

// Scales each colour channel by f and drops the fraction. A factor of 1.5 turns 0x804020 into
// 0xc06030; the clamp stops a bright channel at 255 so that it cannot carry into its neighbour.
unsigned shade(unsigned rgb, double f) {
    auto ch = [&](int shift) { return unsigned(std::clamp(((rgb >> shift) & 0xff) * f, 0.0, 255.0)) << shift; };
    return ch(16) | ch(8) | ch(0);
}

// Blends from a at t = 0 to b at t = 1, channel by channel; halfway between black and white is
// 0x7f7f7f. There is no clamp, so t has to stay within 0..1.
unsigned mix(unsigned a, unsigned b, double t) {
    auto ch = [&](int shift) {
        const double va = (a >> shift) & 0xff, vb = (b >> shift) & 0xff;
        return unsigned(va + (vb - va) * t) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

// The plain pig's skin, read from the emoji so the drawn parts match it.
struct Skin {
    unsigned base;
    unsigned dark;
    double hue;
};
// The first call on a thread draws the pig face and samples it; later calls return the stored
// result. Being thread_local, it needs no lock. If the drawing throws, nothing is stored and the
// next call starts again.
const Skin& skin() {
    thread_local Skin cached = [] {
        Canvas face(64, 64);
        // At 60 pixels wide in a 64 pixel canvas, the face keeps a margin of 2 pixels at the left
        // and right.
        drawEmoji(face.cr(), 0x1F437, 32, 32, 60);
        Skin s;
        s.base = dominantColour(face);
        s.dark = mix(s.base, 0xe8879c, 0.45);
        // drawPig hands this hue to recolour along with the kind's colour change.
        s.hue = rgbToHsl(((s.base >> 16) & 0xff) / 255.0, ((s.base >> 8) & 0xff) / 255.0, (s.base & 0xff) / 255.0).h;
        return s;
    }();
    return cached;
}

// ---------------------------------------------------------------------------------------
// The plain pig, per view.
// ---------------------------------------------------------------------------------------
void drawLeg(cairo_t* cr, const Box& b, double u, double top, double lift, const Skin& sk) {
    // The top of the leg stays put and the lift shortens it from below, so the foot rises. With s
    // = 100 and top = 0.8 the leg is 17 pixels high, or 13 with a lift of 4. Unlike u and top,
    // lift is in pixels.
    const double w = 0.11 * b.s, h = (0.97 - top) * b.s - lift;
    roundRectPath(cr, b.px(u) - w / 2, b.py(top), w, h, w * 0.4);
    setColour(cr, sk.base);
    cairo_fill(cr);
    // The hoof takes the lowest 0.55 of a leg width and is painted over the skin, so it moves up
    // with a lifted leg.
    roundRectPath(cr, b.px(u) - w / 2, b.py(top) + h - w * 0.55, w, w * 0.55, w * 0.25);
    setColour(cr, shade(sk.dark, 0.8));
    cairo_fill(cr);
}

// Layers from back to front: legs, body, then the emoji head. The step picks which leg is raised,
// 0 the left one in the picture and 1 the right one.
void drawFrontPig(cairo_t* cr, const Box& b, int step) {
    const Skin& sk = skin();
    drawLeg(cr, b, 0.37, 0.8, step == 0 ? 0.04 * b.s : 0, sk);
    drawLeg(cr, b, 0.63, 0.8, step == 1 ? 0.04 * b.s : 0, sk);
    const Oval o = bodyOf(View::Front);
    ellipsePath(cr, b.px(o.u), b.py(o.v), o.ru * b.s, o.rv * b.s);
    // The inner centre sits up and to the left of the outer one, which moves the highlight off the
    // middle and makes the body look round.
    cairo_pattern_t* g = cairo_pattern_create_radial(b.px(0.45), b.py(0.7), 0, b.px(0.5), b.py(0.76), o.ru * b.s);
    auto add = [g](double at, unsigned c) {
        cairo_pattern_add_color_stop_rgb(g, at, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0,
                                         (c & 0xff) / 255.0);
    };
    add(0, shade(sk.base, 1.03));
    add(0.7, sk.base);
    add(1, mix(sk.base, sk.dark, 0.6));
    fillWithPattern(cr, g);
    // Drawn last so that the head overlaps the top of the body. It spans 0.13 to 0.87 of the box
    // width.
    drawEmoji(cr, 0x1F437, b.px(0.5), b.py(0.4), 0.74 * b.s);
}

void drawSidePig(cairo_t* cr, const Box& b, int step) {
    // The emoji is a whole animal whose legs cannot move separately, so the walk is a rocking of
    // 2.5 degrees either way.
    drawEmoji(cr, 0x1F416, b.px(0.5), b.py(0.55), b.s, step == 0 ? -2.5 : 2.5);
}

void drawBackPig(cairo_t* cr, const Box& b, int step) {
    const Skin& sk = skin();
    // Far legs first, then the head (further away), then the rump in front of it.
    drawLeg(cr, b, 0.36, 0.78, step == 0 ? 0.04 * b.s : 0, sk);
    drawLeg(cr, b, 0.64, 0.78, step == 1 ? 0.04 * b.s : 0, sk);
    const Head h = headOf(View::Back);
    // Ears seen from behind: rounded flaps leaning outwards, darker inside edge.
    for (int side = -1; side <= 1; side += 2) {
        // The side factor of -1 or 1 mirrors one set of offsets into two ears. For the right ear
        // the anchor is (0.6, 0.22).
        const double u0 = h.u + side * 0.1, v0 = h.v - 0.14;
        cairo_move_to(cr, b.px(u0 - side * 0.04), b.py(v0 + 0.04));
        cairo_curve_to(cr, b.px(u0 + side * 0.02), b.py(v0 - 0.12), b.px(u0 + side * 0.16), b.py(v0 - 0.16),
                       b.px(u0 + side * 0.2), b.py(v0 - 0.13));
        cairo_curve_to(cr, b.px(u0 + side * 0.2), b.py(v0 - 0.02), b.px(u0 + side * 0.16), b.py(v0 + 0.06),
                       b.px(u0 + side * 0.1), b.py(v0 + 0.1));
        cairo_close_path(cr);
        setColour(cr, sk.base);
        cairo_fill_preserve(cr);
        setColour(cr, sk.dark);
        cairo_set_line_width(cr, 0.025 * b.s);
        cairo_stroke(cr);
    }
    // Painted after the ears so that the head covers their roots.
    ellipsePath(cr, b.px(h.u), b.py(h.v), h.r * b.s, h.r * 0.85 * b.s);
    setColour(cr, sk.base);
    cairo_fill(cr);
    const Oval o = bodyOf(View::Back);
    ellipsePath(cr, b.px(o.u), b.py(o.v), o.ru * b.s, o.rv * b.s);
    cairo_pattern_t* g = cairo_pattern_create_radial(b.px(0.5), b.py(0.55), 0, b.px(0.5), b.py(0.66), o.ru * b.s);
    auto add = [g](double at, unsigned c) {
        cairo_pattern_add_color_stop_rgb(g, at, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0,
                                         (c & 0xff) / 255.0);
    };
    add(0, shade(sk.base, 1.04));
    add(0.7, sk.base);
    add(1, mix(sk.base, sk.dark, 0.7));
    fillWithPattern(cr, g);
    // Curly tail (a small spiral) and the line between the hams.
    setColour(cr, shade(sk.dark, 0.9));
    cairo_set_line_width(cr, 0.03 * b.s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double tu = 0.5, tv = 0.56;
    cairo_move_to(cr, b.px(tu), b.py(tv + 0.05));
    for (int i = 0; i <= 24; ++i) {
        // As t goes from 0 to 1, the angle makes 1.6 turns while the radius shrinks from 0.09 to
        // 0.027, which winds the line inwards.
        const double t = i / 24.0, a = -M_PI / 2 + t * 3.2 * M_PI, r = 0.09 * (1 - 0.7 * t);
        cairo_line_to(cr, b.px(tu + r * std::cos(a)), b.py(tv - 0.02 + r * std::sin(a)));
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.02 * b.s);
    cairo_move_to(cr, b.px(0.5), b.py(0.75));
    cairo_line_to(cr, b.px(0.5), b.py(0.9));
    cairo_stroke(cr);
}

// ---------------------------------------------------------------------------------------
// Patterns on the body, drawn only where the pig already is (ATOP).
// ---------------------------------------------------------------------------------------
void drawPattern(cairo_t* cr, const Box& b, View view, Pattern pattern, unsigned colour, int kind) {
    if (pattern == Pattern::None) return;
    if (pattern == Pattern::Belly && view == View::Back) return;  // a belly is not seen from behind
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    const Oval o = bodyOf(view);
    // Split is left unclipped because it colours half of the whole pig, head included; the other
    // patterns stay inside the body oval.
    if (pattern != Pattern::Split) {
        ellipsePath(cr, b.px(o.u), b.py(o.v), o.ru * b.s, o.rv * b.s);
        cairo_clip(cr);
    }
    // At 0.85 some of the skin's shading shows through. Belly and Split replace this with their
    // own opacity.
    setColour(cr, colour, 0.85);
    const double left = o.u - o.ru, top = o.v - o.rv;
    switch (pattern) {
        case Pattern::Spots: {
            // The scatter is computed from the kind number, so both steps of a view get the same
            // spots; truly random ones would jump between frames. The unsigned arithmetic may
            // wrap, which C++ defines.
            unsigned seed = 2654435761u * unsigned(kind + 7);
            for (int i = 0; i < 7; ++i) {
                seed = seed * 1103515245u + 12345u;
                // The remainder becomes a fraction from 0 to 0.999 of the oval's bounding box. In
                // the front view, 500 gives 0.2 + 0.5 * 0.6 = 0.5. Spots near the corners of that
                // box are cut by the clip.
                const double u = left + (seed % 1000) / 1000.0 * 2 * o.ru;
                seed = seed * 1103515245u + 12345u;
                const double v = top + (seed % 1000) / 1000.0 * 2 * o.rv;
                ellipsePath(cr, b.px(u), b.py(v), 0.06 * b.s, 0.05 * b.s);
            }
            cairo_fill(cr);
            break;
        }
        case Pattern::Stripes:
            cairo_set_line_width(cr, 0.045 * b.s);
            // In the front view the stripes start at 0.26, 0.37, 0.48, 0.59 and 0.70; the next
            // would be 0.81, past the oval's edge at 0.8.
            for (double u = left + 0.06; u < o.u + o.ru; u += 0.11) {
                cairo_move_to(cr, b.px(u), b.py(top));
                cairo_line_to(cr, b.px(u + 0.04), b.py(o.v + o.rv));
            }
            cairo_stroke(cr);
            break;
        case Pattern::Bands:
            // The number of bands follows the oval's height: two in the front view, at 0.65 and
            // 0.79, and four from behind.
            for (double v = top + 0.05; v < o.v + o.rv; v += 0.14) {
                cairo_rectangle(cr, b.px(left), b.py(v), 2 * o.ru * b.s, 0.065 * b.s);
            }
            cairo_fill(cr);
            break;
        case Pattern::Belly:
            setColour(cr, colour, 1.0);
            // Shifted down by 0.35 of the half-height, the patch would reach 1.1 half-heights
            // below the centre, so the clip trims its lower edge.
            ellipsePath(cr, b.px(o.u), b.py(o.v + o.rv * 0.35), o.ru * 0.7 * b.s, o.rv * 0.75 * b.s);
            cairo_fill(cr);
            break;
        case Pattern::Split:
            setColour(cr, colour, 0.75);
            // Covers the right half, from half a box above to half a box below. ATOP cuts the
            // rectangle to the pig's outline.
            cairo_rectangle(cr, b.px(0.5), b.py(-0.5), b.s, 2 * b.s);
            cairo_fill(cr);
            break;
        case Pattern::Scales:
            cairo_set_line_width(cr, 0.02 * b.s);
            for (double v = top; v < o.v + o.rv; v += 0.08) {
                for (double u = left + (int(v * 100) % 2) * 0.04; u < o.u + o.ru; u += 0.08) {
                    // Without a new sub-path, Cairo would join each arc to the end of the previous
                    // one with a straight line. Angles 0 to pi give the lower half of a circle,
                    // since y points down.
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, b.px(u), b.py(v), 0.045 * b.s, 0, M_PI);
                }
            }
            cairo_stroke(cr);
            break;
        case Pattern::Rivets:
            cairo_set_line_width(cr, 0.018 * b.s);
            for (double u = left + 0.1; u < o.u + o.ru; u += 0.16) {
                cairo_move_to(cr, b.px(u), b.py(top));
                cairo_line_to(cr, b.px(u), b.py(o.v + o.rv));
            }
            cairo_stroke(cr);
            // Each column of rivets stands 0.05 to the left of a seam. The stroke above has used
            // up the seam lines, so this fill sees the rivets alone.
            for (double u = left + 0.05; u < o.u + o.ru; u += 0.16) {
                for (double v = top + 0.06; v < o.v + o.rv; v += 0.12) {
                    ellipsePath(cr, b.px(u), b.py(v), 0.018 * b.s, 0.018 * b.s);
                }
            }
            cairo_fill(cr);
            break;
        case Pattern::Stars: {
            unsigned seed = 40503u * unsigned(kind + 3);
            for (int i = 0; i < 9; ++i) {
                seed = seed * 1103515245u + 12345u;
                const double u = left + (seed % 997) / 997.0 * 2 * o.ru;
                seed = seed * 1103515245u + 12345u;
                const double v = top + (seed % 991) / 991.0 * 2 * o.rv;
                // The remainder 0 to 4 gives five sizes, from 0.015 to 0.039 of the box.
                const double r = (0.015 + (seed % 5) * 0.006) * b.s;
                // A star is a tall diamond crossed with a wide one. Both run clockwise, so their
                // overlap stays filled under Cairo's default winding rule.
                cairo_move_to(cr, b.px(u) - r, b.py(v));
                cairo_line_to(cr, b.px(u), b.py(v) - 2.2 * r);
                cairo_line_to(cr, b.px(u) + r, b.py(v));
                cairo_line_to(cr, b.px(u), b.py(v) + 2.2 * r);
                cairo_close_path(cr);
                cairo_move_to(cr, b.px(u), b.py(v) - r);
                cairo_line_to(cr, b.px(u) + 2.2 * r, b.py(v));
                cairo_line_to(cr, b.px(u), b.py(v) + r);
                cairo_line_to(cr, b.px(u) - 2.2 * r, b.py(v));
                cairo_close_path(cr);
            }
            cairo_fill(cr);
            break;
        }
        case Pattern::Stitches: {
            // Dashes of 0.04 with gaps of 0.03 scale with the pig. The restore at the end takes
            // the dash setting away again.
            const double dash[] = {0.04 * b.s, 0.03 * b.s};
            cairo_set_dash(cr, dash, 2, 0);
            cairo_set_line_width(cr, 0.018 * b.s);
            for (double v = top + 0.08; v < o.v + o.rv; v += 0.12) {
                cairo_move_to(cr, b.px(left), b.py(v));
                cairo_line_to(cr, b.px(o.u + o.ru), b.py(v));
            }
            cairo_stroke(cr);
            break;
        }
        case Pattern::None:
            break;
    }
    // Drops the clip, the ATOP operator and the dash, so the next drawing on this layer starts
    // from the caller's settings.
    cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------
// Drawn features: behind the pig (aura, wings, cape), on its skin, and on top.
// ---------------------------------------------------------------------------------------
void drawBehind(cairo_t* cr, const Box& b, View view, const PigKind& k) {
    if (k.features & kAura) {
        cairo_pattern_t* g =
                cairo_pattern_create_radial(b.px(0.5), b.py(0.55), 0.1 * b.s, b.px(0.5), b.py(0.55), 0.62 * b.s);
        const unsigned c = k.featureColour;
        cairo_pattern_add_color_stop_rgba(g, 0, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0,
                                          (c & 0xff) / 255.0, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 1, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0,
                                          (c & 0xff) / 255.0, 0);
        cairo_set_source(cr, g);
        // No outline is needed: beyond the outer circle the gradient continues its last stop,
        // which has alpha 0.
        cairo_paint(cr);
        // The context holds its own reference to its source, so this gives up only the one from
        // creating the pattern.
        cairo_pattern_destroy(g);
    }
    if (k.features & kWings) {
        // Wings take no colour from the row: they are dark for a kind that also has the devil tail
        // and white for the others.
        const unsigned c = (k.features & kDevilTail) ? 0x4a148c : 0xffffff;
        for (int side = -1; side <= 1; side += 2) {
            // From the side a single wing is drawn, sweeping right towards the tail because dir is
            // 1 there.
            if (view == View::Side && side == -1) continue;
            const double u0 = view == View::Side ? 0.62 : 0.5 + side * 0.28;
            const double v0 = view == View::Side ? 0.42 : 0.58;
            const double dir = view == View::Side ? 1 : side;
            cairo_move_to(cr, b.px(u0), b.py(v0));
            cairo_curve_to(cr, b.px(u0 + dir * 0.2), b.py(v0 - 0.35), b.px(u0 + dir * 0.42), b.py(v0 - 0.3),
                           b.px(u0 + dir * 0.45), b.py(v0 - 0.2));
            cairo_curve_to(cr, b.px(u0 + dir * 0.35), b.py(v0 - 0.05), b.px(u0 + dir * 0.2), b.py(v0 + 0.1), b.px(u0),
                           b.py(v0 + 0.08));
            cairo_close_path(cr);
            setColour(cr, c);
            cairo_fill_preserve(cr);
            setColour(cr, 0x90a4ae);
            cairo_set_line_width(cr, 0.015 * b.s);
            cairo_stroke(cr);
        }
    }
    // From the front and the side the cape hangs behind the pig. From behind it covers the pig, so
    // drawOnTop draws it for that view.
    if ((k.features & kCape) && view != View::Back) {
        setColour(cr, k.featureColour);
        if (view == View::Front) {
            cairo_move_to(cr, b.px(0.22), b.py(0.6));
            cairo_line_to(cr, b.px(0.78), b.py(0.6));
            cairo_line_to(cr, b.px(0.9), b.py(0.98));
            cairo_line_to(cr, b.px(0.1), b.py(0.98));
        } else {
            cairo_move_to(cr, b.px(0.36), b.py(0.36));
            cairo_curve_to(cr, b.px(0.6), b.py(0.3), b.px(0.9), b.py(0.35), b.px(1.02), b.py(0.22));
            cairo_line_to(cr, b.px(0.98), b.py(0.6));
            cairo_line_to(cr, b.px(0.5), b.py(0.6));
        }
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

void drawOnSkin(cairo_t* cr, const Box& b, View view, const PigKind& k) {
    if ((k.features & kCheeks) && view == View::Front) {
        for (int side = -1; side <= 1; side += 2) {
            ellipsePath(cr, b.px(0.5 + side * 0.22), b.py(0.47), 0.055 * b.s, 0.045 * b.s);
        }
        setColour(cr, 0xe53935, 0.85);
        cairo_fill(cr);
    }
    if ((k.features & kCorpsePaint) && view != View::Back) {
        cairo_save(cr);
        // ATOP keeps the white paint on pixels the pig already has, so the oval cannot spill past
        // the head.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        setColour(cr, 0xf5f5f5, 0.9);
        const Head h = headOf(view);
        ellipsePath(cr, b.px(h.u), b.py(h.v + 0.02), h.r * 0.8 * b.s, h.r * 0.7 * b.s);
        cairo_fill(cr);
        cairo_restore(cr);
        // Black eye marks over the white paint.
        const Point e = spotPoint(Spot::Eyes, view);
        for (int side = -1; side <= 1; side += 2) {
            // In profile one eye is visible. The sideways offset is 0 in that view, so a second
            // pass would add the same ellipse again.
            if (view == View::Side && side == 1) continue;
            ellipsePath(cr, b.px(e.u + side * (view == View::Front ? 0.12 : 0.0)), b.py(e.v), 0.05 * b.s, 0.08 * b.s);
        }
        setColour(cr, 0x000000);
        cairo_fill(cr);
    }
    if ((k.features & kTusks) && view != View::Back) {
        setColour(cr, k.featureColour);
        const double v = view == View::Front ? 0.6 : 0.62;
        for (int side = -1; side <= 1; side += 2) {
            // The pass kept for the side view has side = -1, so the tip of the tusk leans left,
            // the way the pig looks.
            if (view == View::Side && side == 1) continue;
            const double u = view == View::Front ? 0.5 + side * 0.12 : 0.1;
            cairo_move_to(cr, b.px(u - 0.03), b.py(v));
            cairo_line_to(cr, b.px(u + 0.03), b.py(v));
            cairo_line_to(cr, b.px(u + side * 0.05), b.py(v - 0.12));
            cairo_close_path(cr);
        }
        cairo_fill(cr);
    }
}

// Builds a zigzag from left to right along a base line at cv, closes it and outlines it in a
// darker shade of its colour. Each spike takes an equal share of the width, and the odd ones are
// 0.8 as tall, which breaks up the row. The count has to be at least 1 for there to be a shape.
void spikes(cairo_t* cr, const Box& b, double cu, double cv, double width, double height, int count, unsigned colour) {
    cairo_move_to(cr, b.px(cu - width / 2), b.py(cv));
    for (int i = 0; i < count; ++i) {
        const double u = cu - width / 2 + width * (i + 0.5) / count;
        // Pushes a tip further out than its base, so the row fans open: a spike 0.1 right of the
        // centre has its tip at 0.18.
        const double lean = (u - cu) * 0.8;
        cairo_line_to(cr, b.px(u + lean), b.py(cv - height * (i % 2 == 0 ? 1.0 : 0.8)));
        cairo_line_to(cr, b.px(cu - width / 2 + width * (i + 1) / count), b.py(cv));
    }
    cairo_close_path(cr);
    setColour(cr, colour);
    cairo_fill_preserve(cr);
    setColour(cr, shade(colour, 0.7));
    cairo_set_line_width(cr, 0.012 * b.s);
    cairo_stroke(cr);
}

void drawOnTop(cairo_t* cr, const Box& b, View view, const PigKind& k) {
    const Head h = headOf(view);
    // The reference height for what sits on the head, a little below the upper end of the head
    // circle. From the front it is 0.38 - 0.33 * 0.75 = 0.1325.
    const double top = h.v - h.r * (view == View::Front ? 0.75 : 0.8);
    if (k.features & kSpikyHair) spikes(cr, b, h.u, top + 0.08, h.r * 1.5, 0.24, 7, k.featureColour);
    if (k.features & kBoarFace)
        spikes(cr, b, h.u + (view == View::Side ? 0.2 : 0), top + 0.1, h.r * 1.4, 0.12, 9, 0x3e2723);
    if (k.features & kMohawk) spikes(cr, b, h.u, top + 0.06, h.r * 0.5, 0.28, 5, k.featureColour);
    if (k.features & kPompadour) {
        ellipsePath(cr, b.px(h.u - (view == View::Side ? 0.08 : 0)), b.py(top), h.r * 0.85 * b.s, 0.12 * b.s);
        setColour(cr, k.featureColour);
        cairo_fill(cr);
        ellipsePath(cr, b.px(h.u - 0.05), b.py(top - 0.03), h.r * 0.3 * b.s, 0.03 * b.s);
        setColour(cr, 0x757575);
        cairo_fill(cr);
    }
    if (k.features & kCatEars || k.features & kBearEars || k.features & kHorns) {
        for (int side = -1; side <= 1; side += 2) {
            if (view == View::Side && side == -1) continue;
            // Ears and horns share these anchors. From the front they are at about 0.295 and
            // 0.705; from the side there is one, slightly behind the head's centre.
            const double u = view == View::Side ? h.u + 0.06 : h.u + side * h.r * 0.62;
            const double v = top + 0.04;
            if (k.features & kBearEars) {
                ellipsePath(cr, b.px(u), b.py(v), 0.09 * b.s, 0.09 * b.s);
                setColour(cr, k.featureColour);
                cairo_fill(cr);
                ellipsePath(cr, b.px(u), b.py(v), 0.045 * b.s, 0.045 * b.s);
                setColour(cr, 0xbcaaa4);
                cairo_fill(cr);
            }
            if (k.features & kCatEars) {
                cairo_move_to(cr, b.px(u - 0.08), b.py(v + 0.05));
                cairo_line_to(cr, b.px(u + side * 0.02), b.py(v - 0.16));
                cairo_line_to(cr, b.px(u + 0.08), b.py(v + 0.05));
                cairo_close_path(cr);
                setColour(cr, k.featureColour);
                cairo_fill_preserve(cr);
                setColour(cr, 0x3e2723);
                cairo_set_line_width(cr, 0.015 * b.s);
                cairo_stroke(cr);
            }
            if (k.features & kHorns) {
                // The curve passes this lean and ends at 1.6 times it, so the tips bend outwards,
                // by 0.096 of the box from the front and from behind.
                const double sideLean = view == View::Side ? 0.04 : side * 0.06;
                cairo_move_to(cr, b.px(u - 0.045), b.py(v + 0.04));
                cairo_curve_to(cr, b.px(u - 0.03), b.py(v - 0.08), b.px(u + sideLean), b.py(v - 0.14),
                               b.px(u + sideLean * 1.6), b.py(v - 0.2));
                cairo_curve_to(cr, b.px(u + sideLean), b.py(v - 0.08), b.px(u + 0.05), b.py(v - 0.02), b.px(u + 0.045),
                               b.py(v + 0.04));
                cairo_close_path(cr);
                setColour(cr, k.featureColour);
                cairo_fill_preserve(cr);
                setColour(cr, shade(k.featureColour, 0.6));
                cairo_set_line_width(cr, 0.012 * b.s);
                cairo_stroke(cr);
            }
        }
    }
    if (k.features & kHeadband) {
        cairo_save(cr);
        const double v = view == View::Front ? h.v - h.r * 0.42 : h.v - h.r * 0.45;
        const double halfWidth = (view == View::Front ? h.r * 0.8 : h.r * 0.95);
        roundRectPath(cr, b.px(h.u - halfWidth), b.py(v - 0.035), 2 * halfWidth * b.s, 0.07 * b.s, 0.02 * b.s);
        setColour(cr, k.featureColour);
        cairo_fill(cr);
        // The knot is at the back of the head, so its loose end shows from the side and from
        // behind but not from the front.
        if (view != View::Front) {
            const double knotU = view == View::Side ? h.u + halfWidth : h.u;
            cairo_move_to(cr, b.px(knotU), b.py(v));
            cairo_line_to(cr, b.px(knotU + 0.16), b.py(v + 0.05));
            cairo_line_to(cr, b.px(knotU + 0.14), b.py(v + 0.1));
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    if (k.features & kTiara) {
        spikes(cr, b, h.u, top + 0.06, h.r * 0.8, 0.1, 3, 0xffd600);
        ellipsePath(cr, b.px(h.u), b.py(top), 0.03 * b.s, 0.03 * b.s);
        setColour(cr, 0xe53935);
        cairo_fill(cr);
    }
    if (k.features & kHalo) {
        // A flat ellipse that is stroked and not filled, which leaves a ring open in the middle.
        ellipsePath(cr, b.px(h.u), b.py(top - 0.08), h.r * 0.7 * b.s, 0.06 * b.s);
        setColour(cr, 0xffd54f);
        cairo_set_line_width(cr, 0.045 * b.s);
        cairo_stroke(cr);
    }
    if (k.features & kScarf) {
        const Point n = spotPoint(Spot::Neck, view);
        // The scarf takes a different shape per view: a triangle pointing down from the front, a
        // plain band from behind, and an upright band with a tail blowing back from the side.
        if (view == View::Front) {
            cairo_move_to(cr, b.px(0.26), b.py(n.v - 0.05));
            cairo_line_to(cr, b.px(0.74), b.py(n.v - 0.05));
            cairo_line_to(cr, b.px(0.5), b.py(n.v + 0.1));
            cairo_close_path(cr);
        } else if (view == View::Back) {
            roundRectPath(cr, b.px(0.3), b.py(0.44), 0.4 * b.s, 0.08 * b.s, 0.03 * b.s);
        } else {
            roundRectPath(cr, b.px(0.34), b.py(0.46), 0.1 * b.s, 0.26 * b.s, 0.03 * b.s);
            cairo_move_to(cr, b.px(0.42), b.py(0.5));
            cairo_line_to(cr, b.px(0.62), b.py(0.44));
            cairo_line_to(cr, b.px(0.6), b.py(0.52));
            cairo_close_path(cr);
        }
        setColour(cr, k.featureColour);
        cairo_fill(cr);
    }
    // Comes after the hair, ears and scarf, so the cape lies over whatever of them it meets.
    if ((k.features & kCape) && view == View::Back) {
        cairo_move_to(cr, b.px(0.26), b.py(0.42));
        cairo_line_to(cr, b.px(0.74), b.py(0.42));
        cairo_line_to(cr, b.px(0.88), b.py(0.92));
        cairo_line_to(cr, b.px(0.12), b.py(0.92));
        cairo_close_path(cr);
        setColour(cr, k.featureColour);
        cairo_fill(cr);
    }
    if ((k.features & kDevilTail) && view != View::Front) {
        const double u0 = view == View::Back ? 0.5 : 0.88, v0 = view == View::Back ? 0.62 : 0.45;
        setColour(cr, 0x212121);
        cairo_set_line_width(cr, 0.03 * b.s);
        cairo_move_to(cr, b.px(u0), b.py(v0));
        cairo_curve_to(cr, b.px(u0 + 0.2), b.py(v0 + 0.05), b.px(u0 + 0.05), b.py(v0 - 0.2), b.px(u0 + 0.18),
                       b.py(v0 - 0.25));
        cairo_stroke(cr);
        // The arrowhead surrounds the end of the curve at (u0 + 0.18, v0 - 0.25) and so hides the
        // cut end of the line.
        cairo_move_to(cr, b.px(u0 + 0.18), b.py(v0 - 0.33));
        cairo_line_to(cr, b.px(u0 + 0.25), b.py(v0 - 0.2));
        cairo_line_to(cr, b.px(u0 + 0.1), b.py(v0 - 0.22));
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

void drawProps(cairo_t* cr, const Box& b, View view, const PigKind& k) {
    const unsigned viewBit = view == View::Front ? kFront : view == View::Side ? kSide : kBack;
    for (const Prop& p : k.props) {
        // Skips an empty slot, which has emoji 0, and a prop whose bits leave out this view. A
        // prop limited to kNotBack passes for front and side.
        if (p.emoji == 0 || !(p.views & viewBit)) continue;
        const Point at = spotPoint(p.spot, view);
        if (at.u < 0) continue;
        // Glasses seen from the side are drawn narrower, as in profile.
        const double size = (p.spot == Spot::Eyes && view == View::Side) ? p.size * 0.6 : p.size;
        // The nudge is added in box units before conversion to pixels: a neck prop with dy = 0.03
        // sits at 0.71 instead of 0.68 from the front. The second prop is drawn over the first.
        drawEmoji(cr, p.emoji, b.px(at.u + p.dx), b.py(at.v + p.dy), size * b.s, p.degrees);
    }
}

// The lucky pigs' metal: a diagonal gleam over the pig and a few sparkles.
void drawGleam(Canvas& c, const Box& b, int step) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // Keeps the gleam on the pig's own pixels; without it the paint call would tint the empty
    // canvas around it.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    // Step 1 moves the bright peak from 0.28 to 0.53 along the diagonal, so the gleam travels as
    // the pig walks. The last moving stop then reaches 0.67, still before the end stop at 1.0.
    const double shift = step * 0.25;
    cairo_pattern_t* g = cairo_pattern_create_linear(b.px(0), b.py(0), b.px(1), b.py(1));
    cairo_pattern_add_color_stop_rgba(g, 0.0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.15 + shift, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.28 + shift, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(g, 0.42 + shift, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 1.0, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void drawSparkles(cairo_t* cr, const Box& b, int step) {
    // The sparkles change sides with the step and so seem to twinkle: the large one is at the
    // right in step 0 and at the left in step 1, with the small one opposite.
    const double u = step == 0 ? 0.86 : 0.12, v = step == 0 ? 0.12 : 0.3;
    drawEmoji(cr, 0x2728, b.px(u), b.py(v), 0.3 * b.s);
    drawEmoji(cr, 0x2728, b.px(1 - u), b.py(0.85), 0.2 * b.s);
}

// One dressed pig of a kind into `out`, its box of side s with the bottom at `bottom`.
void drawPig(Canvas& out, const PigKind& k, int kindIndex, View view, int step, double s, double cx, double bottom) {
    // Raises the whole pig by 2.5 percent of its size in step 1, together with its features and
    // props, since they share the box.
    const double bob = step == 1 ? 0.025 * s : 0;
    const Box b{cx - s / 2, bottom - s - bob, s};
    const int w = out.width(), h = out.height();

    // The three layers are separate canvases so that recolouring reaches the pig alone, and so
    // that ATOP drawing on the body finds only the pig's pixels and not the aura or wings.
    Canvas behind(w, h);
    drawBehind(behind.cr(), b, view, k);

    Canvas body(w, h);
    switch (view) {
        case View::Front:
            drawFrontPig(body.cr(), b, step);
            break;
        case View::Side:
            drawSidePig(body.cr(), b, step);
            break;
        case View::Back:
            drawBackPig(body.cr(), b, step);
            break;
    }
    // Has to come before the pattern and the skin marks, which would otherwise be recoloured too.
    // The gleam comes last, so it shines over both.
    recolour(body, k.colour, skin().hue);
    drawPattern(body.cr(), b, view, k.pattern, k.patternColour, kindIndex);
    drawOnSkin(body.cr(), b, view, k);
    if (k.features & (kGold | kSilver)) drawGleam(body, b, step);

    Canvas top(w, h);
    drawOnTop(top.cr(), b, view, k);
    drawProps(top.cr(), b, view, k);
    if (k.features & kSparkle) drawSparkles(top.cr(), b, step);

    // Only the body turns see-through for a ghost; the layers behind and on top keep full
    // strength.
    const double alpha = (k.features & kGhost) ? 0.7 : 1.0;
    out.paint(behind);
    out.paint(body, 0, 0, alpha);
    out.paint(top);
}

View viewOf(Facing f) {
    switch (f) {
        case Facing::Down:
            return View::Front;
        case Facing::Up:
            return View::Back;
        // Sideways facings share one view; paintPig flips the result for the right.
        default:
            return View::Side;
    }
}

}  // namespace

Canvas paintPig(int kindIndex, Facing facing, int step, int size) {
    const PigKind& k = pigKind(kindIndex);
    const View view = viewOf(facing);
    Canvas out(size, size);
    const double bottom = size * 0.97;
    // The trio is handled here and not in drawPig, which ignores this bit, so drawing a piglet
    // cannot start another trio.
    if (k.features & kTrio) {
        // Three piglets: two behind, one in front, each a plain pig at half size.
        const PigKind& piglet = pigKind(0);
        const double s = size * 0.5;
        // The two rear piglets come first so that the front one overlaps them. The right one takes
        // the opposite step from the other two, so they do not walk in unison. Half the picture
        // size replaces the row's own size value.
        drawPig(out, piglet, 0, view, 1 - step, s, size * 0.3, bottom - size * 0.2);
        drawPig(out, piglet, 0, view, step, s, size * 0.72, bottom - size * 0.22);
        drawPig(out, piglet, 0, view, 1 - step, s, size * 0.5, bottom);
    } else {
        // For a 128 pixel icon of the plain pig, 128 * 0.8 * 0.84 gives a box of about 86 pixels.
        // That leaves some 21 pixels on each side for wings, auras and props that reach beyond the
        // box.
        drawPig(out, k, kindIndex, view, step, size * 0.8 * k.size, size / 2.0, bottom);
    }
    // Mirroring the finished picture turns props and patterns along with the pig. The explicit
    // move is needed because a conditional expression does not get the automatic move of a plain
    // return.
    return facing == Facing::Right ? out.mirrored() : std::move(out);
}

Canvas paintPigFrame(int kind, int frame) {
    if (frame < 0 || frame >= kPigFramesPerKind) throw std::out_of_range("no pig frame " + std::to_string(frame));
    // Frames come in pairs, two steps for each facing: frame 5 is facing value 2 with step 1. The
    // numbering therefore depends on the order of the Facing values, and the range check above
    // keeps the cast within the allowed frames.
    return paintPig(kind, static_cast<Facing>(frame / 2), frame % 2, kPigFrameSize);
}

Canvas paintPigIcon(int kind) { return paintPig(kind, Facing::Down, 0, 128); }

Canvas paintPigShareCard(int kind) {
    constexpr int kSize = 400;
    Canvas card(kSize, kSize);
    cairo_t* cr = card.cr();
    // The inset of 4 is half the border width of 8, so the stroke reaches the edge of the card
    // without being cut off.
    roundRectPath(cr, 4, 4, kSize - 8, kSize - 8, 36);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kSize);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.55, 0.82, 0.98);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.8, 0.93, 1.0);
    // Stops at 0.55 and 0.56 are only 4 pixels apart on this card, which makes a crisp horizon
    // between sky and grass.
    cairo_pattern_add_color_stop_rgb(sky, 0.56, 0.55, 0.8, 0.35);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.4, 0.68, 0.25);
    cairo_set_source(cr, sky);
    // Keeps the rounded outline for the white border, which is stroked after the fill so that it
    // lies on top.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sky);
    setColour(cr, 0xffffff);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    Canvas pig = paintPig(kind, Facing::Down, 0, 280);
    // A margin of 60 pixels on each side centres the pig, and its picture ends at y = 310, above
    // the name centred at 352.
    card.paint(pig, (kSize - 280) / 2.0, 30);
    TextStyle style;
    style.size = 40;
    style.fill = 0xffffff;
    style.fillBottom = 0xffe082;
    style.outline = 0x5d4037;
    style.outlineWidth = 5;
    // The width limit of 360 makes drawText shrink a long name, while a short one keeps size 40. A
    // wrong kind does not get this far, because paintPig has already thrown.
    drawText(cr, pigKind(kind).name, kSize / 2.0, kSize - 48, style, kSize - 40);
    return card;
}

}  // namespace artgen
