// The shop screen's pictures: the section cards with their title ribbon, the plate under
// each rank, the frames of an owned and of the next rank, the lock over a rank that needs
// more units, the cover of a closed rank and the rank stars. All of them are drawn at the
// size the layouts show them (or square, for the pieces scaled there), so nothing is
// stretched out of shape.
#include "apps/artgen/Catalog.h"
#include "apps/artgen/Fonts.h"
#include "apps/artgen/Painters.h"

#include <cmath>

namespace artgen {

namespace {

constexpr int kPiece = 128;  // plates, frames, lock and cover
constexpr int kStar = 32;

void rgb(cairo_t* cr, unsigned colour, double alpha = 1.0) { setColour(cr, colour, alpha); }

void verticalGradient(cairo_t* cr, double y0, double y1, unsigned top, unsigned bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, ((top >> 16) & 255) / 255.0, ((top >> 8) & 255) / 255.0,
                                     (top & 255) / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, ((bottom >> 16) & 255) / 255.0, ((bottom >> 8) & 255) / 255.0,
                                     (bottom & 255) / 255.0);
    fillWithPattern(cr, g);
}

// A section card: a cream card with a wooden border and a coloured title ribbon along its
// top edge (orange for the houses, green for the feeds).
Canvas paintSectionCard(int width, int height, unsigned ribbonTop, unsigned ribbonBottom) {
    Canvas out(width, height);
    cairo_t* cr = out.cr();
    // Drop shadow, border, card.
    rgb(cr, 0x6b4226, 0.35);
    roundRectPath(cr, 4, 6, width - 6, height - 6, 18);
    cairo_fill(cr);
    rgb(cr, 0x9c6b3f);
    roundRectPath(cr, 2, 2, width - 6, height - 8, 18);
    cairo_fill(cr);
    roundRectPath(cr, 7, 7, width - 16, height - 18, 14);
    verticalGradient(cr, 7, height - 11, 0xfffaf0, 0xf8e9cc);
    // The title ribbon.
    roundRectPath(cr, 7, 7, width - 16, 40, 14);
    verticalGradient(cr, 7, 47, ribbonTop, ribbonBottom);
    rgb(cr, 0xffffff, 0.35);
    roundRectPath(cr, 16, 10, width - 34, 12, 6);
    cairo_fill(cr);
    // A stitched seam under the ribbon.
    rgb(cr, 0x9c6b3f, 0.5);
    cairo_set_line_width(cr, 2);
    const double dashes[] = {8, 6};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_move_to(cr, 20, 52);
    cairo_line_to(cr, width - 22, 52);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    return out;
}

// The plate every rank stands on: a soft round cushion.
Canvas paintItemPlate() {
    Canvas out(kPiece, kPiece);
    cairo_t* cr = out.cr();
    rgb(cr, 0xb08050, 0.25);
    ellipsePath(cr, 64, 68, 58, 56);
    cairo_fill(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(56, 52, 6, 64, 64, 60);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 1.0, 0.97);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.93, 0.86, 0.72);
    ellipsePath(cr, 64, 64, 56, 56);
    fillWithPattern(cr, g);
    return out;
}

// A rounded frame around a rank: gold with a glow for the next rank, green with a tick
// badge for a rank owned.
Canvas paintRankFrame(bool owned) {
    Canvas out(kPiece, kPiece);
    cairo_t* cr = out.cr();
    const unsigned outer = owned ? 0x2e7d32 : 0xc77800;
    const unsigned inner = owned ? 0x81c784 : 0xffd54f;
    if (!owned) {
        // The glow around the rank to buy next.
        for (int ring = 0; ring < 4; ++ring) {
            rgb(cr, 0xffc107, 0.12);
            roundRectPath(cr, 2 - ring * 0.5, 2 - ring * 0.5, 124 + ring, 124 + ring, 22);
            cairo_set_line_width(cr, 10 - ring * 2);
            cairo_stroke(cr);
        }
    }
    rgb(cr, outer);
    cairo_set_line_width(cr, 9);
    roundRectPath(cr, 7, 7, 114, 114, 18);
    cairo_stroke(cr);
    rgb(cr, inner);
    cairo_set_line_width(cr, 4);
    roundRectPath(cr, 7, 7, 114, 114, 18);
    cairo_stroke(cr);
    if (owned) {
        // A tick in a green badge at the lower right.
        rgb(cr, 0xffffff);
        ellipsePath(cr, 104, 104, 20, 20);
        cairo_fill(cr);
        rgb(cr, 0x2e7d32);
        ellipsePath(cr, 104, 104, 16, 16);
        cairo_fill(cr);
        rgb(cr, 0xffffff);
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, 95, 104);
        cairo_line_to(cr, 101, 111);
        cairo_line_to(cr, 113, 97);
        cairo_stroke(cr);
    } else {
        // Sparkles at two corners.
        drawEmoji(cr, 0x2728, 16, 16, 26);
        drawEmoji(cr, 0x2728, 112, 112, 20);
    }
    return out;
}

// A rank that needs more units first: the picture stays visible under a grey veil with a
// padlock in the middle.
Canvas paintLock() {
    Canvas out(kPiece, kPiece);
    cairo_t* cr = out.cr();
    rgb(cr, 0x3e2f28, 0.55);
    roundRectPath(cr, 8, 8, 112, 112, 18);
    cairo_fill(cr);
    rgb(cr, 0xffffff, 0.85);
    ellipsePath(cr, 64, 62, 34, 34);
    cairo_fill(cr);
    drawEmoji(cr, 0x1F512, 64, 60, 50);
    return out;
}

// A rank beyond the next one: a closed wooden shutter with a question mark.
Canvas paintClosedCover() {
    Canvas out(kPiece, kPiece);
    cairo_t* cr = out.cr();
    roundRectPath(cr, 8, 8, 112, 112, 18);
    verticalGradient(cr, 8, 120, 0x8d6e63, 0x5d4037);
    cairo_save(cr);
    roundRectPath(cr, 8, 8, 112, 112, 18);
    cairo_clip(cr);
    for (int plank = 1; plank < 4; ++plank) {
        rgb(cr, 0x3e2723, 0.45);
        cairo_rectangle(cr, 8, 8 + plank * 28 - 1, 112, 2);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    rgb(cr, 0x3e2723);
    cairo_set_line_width(cr, 4);
    roundRectPath(cr, 8, 8, 112, 112, 18);
    cairo_stroke(cr);
    TextStyle style;
    style.size = 64;
    style.fill = 0xfff3d6;
    style.fillBottom = 0xe0c090;
    style.outline = 0x3e2723;
    style.outlineWidth = 6;
    drawText(cr, "?", 64, 64, style, 100);
    return out;
}

// A five-pointed star: gold when lit, pale when not.
Canvas paintStar(bool lit) {
    Canvas out(kStar, kStar);
    cairo_t* cr = out.cr();
    for (int p = 0; p < 10; ++p) {
        const double angle = -M_PI / 2 + p * M_PI / 5;
        const double r = p % 2 ? 6.5 : 15;
        const double x = 16 + r * std::cos(angle), y = 17 + r * std::sin(angle);
        if (p == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    rgb(cr, lit ? 0xffc107 : 0xd7ccc8);
    cairo_fill_preserve(cr);
    rgb(cr, lit ? 0xb26a00 : 0xa1887f);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    return out;
}

}  // namespace

void addShopScreen(Catalog& c) {
    const std::string dir = "img/shop";
    c.images.push_back({dir, "ui_shoprow00.png", [] { return paintSectionCard(620, 236, 0xffa040, 0xe06a1c); }});
    c.images.push_back({dir, "ui_shoprow01.png", [] { return paintSectionCard(620, 236, 0x8bc34a, 0x558b2f); }});
    c.images.push_back({dir, "ui_shopitembg.png", [] { return paintItemPlate(); }});
    c.images.push_back({dir, "ui_shopframe00.png", [] { return paintRankFrame(false); }});
    c.images.push_back({dir, "ui_shopframe01.png", [] { return paintRankFrame(true); }});
    c.images.push_back({dir, "ui_shoplock.png", [] { return paintLock(); }});
    c.images.push_back({dir, "ui_shopclosed.png", [] { return paintClosedCover(); }});
    c.images.push_back({dir, "ui_shopstar00.png", [] { return paintStar(false); }});
    c.images.push_back({dir, "ui_shopstar01.png", [] { return paintStar(true); }});
}

}  // namespace artgen
