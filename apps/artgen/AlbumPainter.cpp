#include "apps/artgen/AlbumPainter.h"

#include "apps/artgen/Fonts.h"
#include "apps/artgen/PigPainter.h"

#include <cmath>

namespace artgen {

namespace {

void rgb(unsigned c, double& r, double& g, double& b) {
    r = ((c >> 16) & 255) / 255.0;
    g = ((c >> 8) & 255) / 255.0;
    b = (c & 255) / 255.0;
}

// Fills the current path with a vertical gradient from `top` (at y0) to `bottom` (at y1).
void fillVertical(cairo_t* cr, double y0, double y1, unsigned top, unsigned bottom, double alpha = 1.0) {
    double r, g, b;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    rgb(top, r, g, b);
    cairo_pattern_add_color_stop_rgba(p, 0, r, g, b, alpha);
    rgb(bottom, r, g, b);
    cairo_pattern_add_color_stop_rgba(p, 1, r, g, b, alpha);
    fillWithPattern(cr, p);
}

// A soft drop shadow under a rounded rectangle: a few widening, fading outlines.
void softShadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread) {
    for (int i = 0; i < 4; ++i) {
        const double d = spread * (i + 1) / 4.0;
        roundRectPath(cr, x - d / 2, y + d / 2, w + d, h + d / 2, r + d / 2);
        setColour(cr, 0x5d3a1f, 0.06);
        cairo_fill(cr);
    }
}

// A small heart path centred on (cx, cy), `s` wide.
void heartPath(cairo_t* cr, double cx, double cy, double s) {
    const double h = s / 2;
    cairo_move_to(cr, cx, cy + h * 0.9);
    cairo_curve_to(cr, cx - h * 1.3, cy + h * 0.05, cx - h * 0.85, cy - h * 1.05, cx, cy - h * 0.45);
    cairo_curve_to(cr, cx + h * 0.85, cy - h * 1.05, cx + h * 1.3, cy + h * 0.05, cx, cy + h * 0.9);
    cairo_close_path(cr);
}

// A four-pointed twinkle centred on (cx, cy) with radius r.
void twinklePath(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx, cy - r);
    cairo_curve_to(cr, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx + r, cy);
    cairo_curve_to(cr, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx, cy + r);
    cairo_curve_to(cr, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx - r, cy);
    cairo_curve_to(cr, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx, cy - r);
    cairo_close_path(cr);
}

// Dashed stitching along a rounded rectangle, as on a sewn album cover.
void stitches(cairo_t* cr, double x, double y, double w, double h, double r, unsigned colour, double alpha) {
    const double dash[] = {8, 6};
    cairo_save(cr);
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    roundRectPath(cr, x, y, w, h, r);
    setColour(cr, colour, alpha);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The round card of the mating screen (200 x 200): a soft shadow, a white rim and the face
// filled with `face` (released here).
void paintBadge(cairo_t* cr, cairo_pattern_t* face) {
    ellipsePath(cr, 100, 104, 92, 92);
    setColour(cr, 0x5d3a1f, 0.12);
    cairo_fill(cr);
    ellipsePath(cr, 100, 100, 92, 92);
    setColour(cr, 0xffffff);
    cairo_fill(cr);
    ellipsePath(cr, 100, 100, 84, 84);
    fillWithPattern(cr, face);
}

}  // namespace

Canvas paintKouhaiFrame() {
    // A sewn card: a pink border, a cream face strewn with faint hearts, a pink band behind
    // the title and a soft shadow at the bottom.
    constexpr int kW = 608, kH = 532;
    Canvas out(kW, kH);
    cairo_t* cr = out.cr();
    softShadow(cr, 6, 6, kW - 12, kH - 14, 28, 10);
    roundRectPath(cr, 4, 2, kW - 8, kH - 10, 28);
    fillVertical(cr, 0, kH, 0xf7a1bd, 0xe7789e);
    roundRectPath(cr, 16, 14, kW - 32, kH - 34, 20);
    fillVertical(cr, 14, kH - 20, 0xfffaf2, 0xfff0e0);
    // Faint hearts in staggered rows.
    for (int row = 0; row < 12; ++row) {
        for (int col = 0; col < 14; ++col) {
            const double x = 36 + col * 42 + (row % 2) * 21;
            const double y = 110 + row * 36;
            if (x > kW - 30 || y > kH - 40) continue;
            heartPath(cr, x, y, 12);
            setColour(cr, 0xf48fb1, 0.13);
            cairo_fill(cr);
        }
    }
    // The title band.
    roundRectPath(cr, 16, 14, kW - 32, 74, 20);
    fillVertical(cr, 14, 88, 0xffc1d4, 0xffd9e4);
    cairo_rectangle(cr, 16, 70, kW - 32, 18);
    fillVertical(cr, 70, 88, 0xffd3df, 0xffd9e4);
    setColour(cr, 0xffffff, 0.5);
    cairo_rectangle(cr, 30, 88, kW - 60, 2);
    cairo_fill(cr);
    stitches(cr, 24, 22, kW - 48, kH - 50, 16, 0xffffff, 0.85);
    // Hearts on the band's ends.
    heartPath(cr, 120, 46, 30);
    setColour(cr, 0xff6f96);
    cairo_fill(cr);
    heartPath(cr, kW - 120, 46, 30);
    cairo_fill(cr);
    twinklePath(cr, 86, 36, 9);
    setColour(cr, 0xffffff, 0.95);
    cairo_fill(cr);
    twinklePath(cr, kW - 86, 56, 7);
    cairo_fill(cr);
    return out;
}

Canvas paintKouhaiPartner() {
    // The boar: the plain pig on a sky-blue badge with a top hat and a bow tie.
    constexpr int kS = 200;
    Canvas out(kS, kS);
    cairo_t* cr = out.cr();
    cairo_pattern_t* p = cairo_pattern_create_radial(90, 80, 10, 100, 100, 86);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.86, 0.94, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.56, 0.75, 0.95);
    paintBadge(cr, p);
    Canvas pig = paintPigIcon(0);
    cairo_save(cr);
    cairo_translate(cr, 100 - 64 * 1.12, 108 - 64 * 1.12);
    cairo_scale(cr, 1.12, 1.12);
    cairo_set_source_surface(cr, pig.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    drawEmoji(cr, 0x1F3A9, 100, 36, 62, -8);
    // The bow tie under the chin.
    setColour(cr, 0x2f62c8);
    cairo_move_to(cr, 100, 164);
    cairo_line_to(cr, 78, 152);
    cairo_line_to(cr, 78, 176);
    cairo_close_path(cr);
    cairo_move_to(cr, 100, 164);
    cairo_line_to(cr, 122, 152);
    cairo_line_to(cr, 122, 176);
    cairo_close_path(cr);
    cairo_fill(cr);
    ellipsePath(cr, 100, 164, 6, 6);
    setColour(cr, 0x1d3f8a);
    cairo_fill(cr);
    drawEmoji(cr, 0x2642, 168, 34, 34);
    return out;
}

Canvas paintKouhaiHeart() {
    Canvas out(96, 96);
    drawEmoji(out.cr(), 0x1F49E, 48, 50, 82);
    return out;
}

Canvas paintKouhaiSpot() {
    // The baby's card: a pink badge with a spotlight glow, question marks around the edge and
    // twinkles, so the black silhouette in front of it stands out.
    constexpr int kS = 200;
    Canvas out(kS, kS);
    cairo_t* cr = out.cr();
    cairo_pattern_t* p = cairo_pattern_create_radial(100, 96, 6, 100, 100, 86);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 1.0, 0.93);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 1.0, 0.9, 0.75);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.98, 0.62, 0.74);
    paintBadge(cr, p);
    TextStyle mark;
    mark.size = 30;
    mark.fill = 0xff7aa2;
    mark.fillBottom = 0xe0527e;
    mark.outline = 0xffffff;
    mark.outlineWidth = 5;
    static const double kMarks[][3] = {{42, 50, -18}, {160, 56, 16}, {34, 150, 12}, {164, 148, -14}};
    for (const auto& m : kMarks) {
        cairo_save(cr);
        cairo_translate(cr, m[0], m[1]);
        cairo_rotate(cr, m[2] * M_PI / 180.0);
        drawText(cr, "?", 0, 0, mark, 40);
        cairo_restore(cr);
    }
    setColour(cr, 0xffffff, 0.95);
    twinklePath(cr, 100, 22, 10);
    cairo_fill(cr);
    twinklePath(cr, 176, 102, 7);
    cairo_fill(cr);
    twinklePath(cr, 24, 100, 7);
    cairo_fill(cr);
    return out;
}

Canvas paintKouhaiBonusPlate() {
    // A glossy orange pill with a coin at its left end.
    constexpr int kW = 500, kH = 60;
    Canvas out(kW, kH);
    cairo_t* cr = out.cr();
    roundRectPath(cr, 2, 6, kW - 4, kH - 6, (kH - 6) / 2.0);
    setColour(cr, 0xa8481c);
    cairo_fill(cr);
    roundRectPath(cr, 2, 2, kW - 4, kH - 8, (kH - 8) / 2.0);
    fillVertical(cr, 2, kH - 6, 0xffae4a, 0xf07a26);
    roundRectPath(cr, 22, 6, kW - 44, 14, 7);
    setColour(cr, 0xffffff, 0.35);
    cairo_fill(cr);
    // The number's inset on the right.
    roundRectPath(cr, 236, 10, 250, kH - 24, (kH - 24) / 2.0);
    setColour(cr, 0x8a3410, 0.35);
    cairo_fill(cr);
    drawEmoji(cr, 0x1FA99, 30, 28, 42);
    return out;
}

Canvas paintAlbumHeader() {
    // A ribbon across the album's top: warm orange with stitching, a cream inset on the right
    // for the completion figure.
    constexpr int kW = 608, kH = 60;
    Canvas out(kW, kH);
    cairo_t* cr = out.cr();
    roundRectPath(cr, 0, 4, kW, kH - 4, 16);
    setColour(cr, 0x9c4a22);
    cairo_fill(cr);
    roundRectPath(cr, 0, 0, kW, kH - 6, 16);
    fillVertical(cr, 0, kH - 6, 0xffa46a, 0xf27c45);
    stitches(cr, 6, 5, kW - 12, kH - 16, 12, 0xfff3e0, 0.9);
    roundRectPath(cr, 382, 9, 218, kH - 24, 14);
    setColour(cr, 0xfff6ea);
    cairo_fill(cr);
    drawEmoji(cr, 0x1F4D6, 32, 27, 34, -10);
    return out;
}

Canvas paintAlbumSlot() {
    // One pocket of the album: a white card with a peach photo area with polka dots and a
    // cream strip at the bottom for the number.
    constexpr int kS = 116;
    Canvas out(kS, kS);
    cairo_t* cr = out.cr();
    roundRectPath(cr, 3, 5, kS - 6, kS - 6, 14);
    setColour(cr, 0x5d3a1f, 0.18);
    cairo_fill(cr);
    roundRectPath(cr, 3, 2, kS - 6, kS - 6, 14);
    setColour(cr, 0xf2c9a6);
    cairo_fill(cr);
    roundRectPath(cr, 5, 4, kS - 10, kS - 10, 12);
    setColour(cr, 0xffffff);
    cairo_fill(cr);
    roundRectPath(cr, 10, 9, kS - 20, kS - 38, 9);
    fillVertical(cr, 9, kS - 29, 0xfff3e6, 0xffe1cc);
    cairo_save(cr);
    roundRectPath(cr, 10, 9, kS - 20, kS - 38, 9);
    cairo_clip(cr);
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 7; ++col) {
            ellipsePath(cr, 14 + col * 16 + (row % 2) * 8, 14 + row * 15, 2.6, 2.6);
            setColour(cr, 0xffb08a, 0.35);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
    roundRectPath(cr, 16, kS - 26, kS - 32, 18, 9);
    setColour(cr, 0xfff4e2);
    cairo_fill(cr);
    return out;
}

void addAlbum(Catalog& c) {
    c.images.push_back({"img/kouhai", "ui_kouhaibg.png", [] { return paintKouhaiFrame(); }});
    c.images.push_back({"img/kouhai", "ui_kouhai_osu.png", [] { return paintKouhaiPartner(); }});
    c.images.push_back({"img/kouhai", "ui_kouhai_heart.png", [] { return paintKouhaiHeart(); }});
    c.images.push_back({"img/kouhai", "ui_kouhai_spot.png", [] { return paintKouhaiSpot(); }});
    c.images.push_back({"img/kouhai", "ui_kouhai_bonusplate.png", [] { return paintKouhaiBonusPlate(); }});
    c.images.push_back({"img/piglist", "ui_piglisthead.png", [] { return paintAlbumHeader(); }});
    c.images.push_back({"img/piglist", "ui_piglistbg.png", [] { return paintAlbumSlot(); }});
}

}  // namespace artgen
