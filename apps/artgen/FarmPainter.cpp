/*
 * Paints the farm scenery: the pasture, a danger overlay, the fence, the buildings, the truck, the
 * food and a tablecloth tile, each on its own canvas. Shapes are laid down back to front with
 * cairo, and most night versions shade the finished picture and then add whatever gives off light,
 * such as stars, windows or a headlight, so that the shade does not dull it. Scattered details
 * take their positions from a small seeded generator, so the number and order of draws shape the
 * picture. The pig house and its ground shade share one canvas size and one style table, which
 * keeps the two matched by rank.
 */
#include "apps/artgen/Painters.h"

#include "apps/artgen/Fonts.h"
#include "apps/artgen/PixelOps.h"

#include <cmath>
#include <stdexcept>

namespace artgen {

namespace {

constexpr int kFarmWidth = 640;
constexpr int kFarmHeight = 1136;
// The horizon: the sky ends here and the pasture begins, and the hills, the stars and the upper
// warning tape are all placed relative to it.
constexpr int kSkyHeight = 210;

// A small deterministic generator for scattered grass and flowers (same art every build).
struct Scatter {
    unsigned state;
    double next() {
        // Unsigned arithmetic wraps on overflow instead of being undefined, and the generator
        // relies on that wrap to keep going.
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24 bits of a 32-bit state, and dividing by 2^24 gives a
        // value from 0 up to but not including 1. A new state of 1013904223 becomes 3960563 /
        // 16777216, about 0.236.
        return (state >> 8) / double(1u << 24);
    }
};

// Splits a 0xRRGGBB colour into the 0 to 1 channels cairo expects: 0xffe082 becomes 1.0, 0.878 and
// 0.510.
void addStop(cairo_pattern_t* g, double at, unsigned rgb, double alpha = 1.0) {
    cairo_pattern_add_color_stop_rgba(g, at, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                                      (rgb & 0xff) / 255.0, alpha);
}

// Lit windows stay warm at night: they are painted after the night shade.
void litWindow(cairo_t* cr, double x, double y, double w, double h) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(x + w / 2, y + h / 2, 2, x + w / 2, y + h / 2, w * 1.3);
    addStop(glow, 0, 0xffe082, 0.7);
    // The outer stop repeats the inner colour at zero alpha, so the glow fades out without
    // shifting in hue.
    addStop(glow, 1, 0xffe082, 0);
    cairo_set_source(cr, glow);
    // The glow must reach zero inside this rectangle or its edge would show. A 40 by 36 window has
    // a glow radius of 52, and the rectangle extends 60 sideways and 54 up and down from the
    // centre.
    cairo_rectangle(cr, x - w, y - h, 3 * w, 3 * h);
    cairo_fill(cr);
    // The context holds its own reference to the pattern once it is the source, so this releases
    // only the one taken at creation.
    cairo_pattern_destroy(glow);
    cairo_rectangle(cr, x, y, w, h);
    setColour(cr, 0xffd54f);
    cairo_fill(cr);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Pasture
// ---------------------------------------------------------------------------------------
Canvas paintBackground(bool night) {
    Canvas out(kFarmWidth, kFarmHeight);
    cairo_t* cr = out.cr();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kSkyHeight);
    addStop(sky, 0, 0x4fc3f7);
    addStop(sky, 1, 0xb3e5fc);
    cairo_rectangle(cr, 0, 0, kFarmWidth, kSkyHeight);
    fillWithPattern(cr, sky);
    // Sun and clouds belong to the day only; the moon and stars are added at the end, after the
    // shade.
    if (!night) {
        drawEmoji(cr, 0x2601, 120, 70, 110);
        drawEmoji(cr, 0x2601, 470, 110, 90);
        drawEmoji(cr, 0x2600, 570, 50, 80);
    }
    // Far hills, then the pasture.
    cairo_move_to(cr, 0, kSkyHeight - 30);
    cairo_curve_to(cr, 160, kSkyHeight - 90, 300, kSkyHeight - 10, 420, kSkyHeight - 60);
    cairo_curve_to(cr, 520, kSkyHeight - 100, 600, kSkyHeight - 40, kFarmWidth, kSkyHeight - 50);
    // The hills run 10 pixels below the horizon, and the pasture painted next covers that strip,
    // so no gap can open between them.
    cairo_line_to(cr, kFarmWidth, kSkyHeight + 10);
    cairo_line_to(cr, 0, kSkyHeight + 10);
    cairo_close_path(cr);
    setColour(cr, 0x66bb6a);
    cairo_fill(cr);
    cairo_pattern_t* grass = cairo_pattern_create_linear(0, kSkyHeight, 0, kFarmHeight);
    addStop(grass, 0, 0x8bc34a);
    addStop(grass, 1, 0x689f38);
    cairo_rectangle(cr, 0, kSkyHeight, kFarmWidth, kFarmHeight - kSkyHeight);
    fillWithPattern(cr, grass);
    // One sequence feeds the patches, the grass tufts and the flowers in turn. Adding a draw or
    // changing a loop count moves everything scattered after it.
    Scatter rnd{12345};
    // Lighter meadow patches and a worn dirt path from the pig house down to the pork house.
    for (int i = 0; i < 18; ++i) {
        ellipsePath(cr, rnd.next() * kFarmWidth, kSkyHeight + 40 + rnd.next() * (kFarmHeight - kSkyHeight),
                    40 + rnd.next() * 90, 20 + rnd.next() * 40);
        setColour(cr, 0x9ccc65, 0.55);
        cairo_fill(cr);
    }
    // The path lies over the meadow patches but under the tufts and flowers, which can therefore
    // grow on it.
    cairo_move_to(cr, 540, kSkyHeight);
    cairo_curve_to(cr, 380, 420, 560, 700, 300, kFarmHeight);
    setColour(cr, 0xd7b27a, 0.8);
    cairo_set_line_width(cr, 60);
    cairo_stroke(cr);
    for (int i = 0; i < 140; ++i) {
        // The base of a tuft lies between y = 230 and 1156. The tallest blade is 13 pixels, so
        // tufts stay below the horizon at 210, while the lowest ones are cut off by the canvas
        // edge at 1136.
        const double x = rnd.next() * kFarmWidth, y = kSkyHeight + 20 + rnd.next() * (kFarmHeight - kSkyHeight);
        setColour(cr, 0x558b2f);
        cairo_set_line_width(cr, 2.5);
        cairo_move_to(cr, x - 5, y);
        cairo_line_to(cr, x - 7, y - 10);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y - 13);
        cairo_move_to(cr, x + 5, y);
        cairo_line_to(cr, x + 8, y - 9);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 26; ++i) {
        static const char32_t kFlowers[] = {0x1F33C, 0x1F33B, 0x1F337, 0x1F340};
        // The four emoji take turns by index rather than by a random draw, so 26 flowers split 7,
        // 7, 6 and 6.
        drawEmoji(cr, kFlowers[i % 4], rnd.next() * kFarmWidth,
                  kSkyHeight + 40 + rnd.next() * (kFarmHeight - kSkyHeight - 60), 22 + rnd.next() * 10);
    }
    if (night) {
        nightShade(out);
        // The stars have their own seed, so changes to the scattering on the ground do not move
        // them.
        Scatter stars{777};
        for (int i = 0; i < 60; ++i) {
            // The star outlines collect in one path that is filled once after the loop. Their
            // centres stay above y = 150.
            ellipsePath(cr, stars.next() * kFarmWidth, stars.next() * (kSkyHeight - 60), 1.5, 1.5);
        }
        setColour(cr, 0xfffde7);
        cairo_fill(cr);
        drawEmoji(cr, 0x1F319, 560, 60, 70);
    }
    return out;
}

Canvas paintDanger(bool night) {
    Canvas out(kFarmWidth, kFarmHeight);
    cairo_t* cr = out.cr();
    // Within 250 pixels of the centre the overlay is fully clear, then the red deepens outwards. A
    // corner is about 652 pixels away, which gives (652 - 250) / 450 * 0.65, or roughly 0.58
    // alpha.
    cairo_pattern_t* v = cairo_pattern_create_radial(kFarmWidth / 2.0, kFarmHeight / 2.0, 250, kFarmWidth / 2.0,
                                                     kFarmHeight / 2.0, 700);
    addStop(v, 0, 0xff1744, 0);
    addStop(v, 1, 0xd50000, 0.65);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
    // Warning tape along the top and the bottom.
    for (double y : {kSkyHeight - 8.0, double(kFarmHeight - 44)}) {
        // The clip confines both the yellow paint and the slanted stripes to this tape. Without
        // the restore at the end of the loop, the second clip would intersect the first and come
        // out empty.
        cairo_save(cr);
        cairo_rectangle(cr, 0, y, kFarmWidth, 36);
        cairo_clip(cr);
        setColour(cr, 0xffd600, 0.85);
        cairo_paint(cr);
        setColour(cr, 0x212121, 0.85);
        // Stripes are 24 wide at a pitch of 48, so dark and yellow share the tape equally. Each
        // leans 24 pixels to the right, and starting at -40 lets the pattern run in from beyond
        // the left edge.
        for (double x = -40; x < kFarmWidth + 40; x += 48) {
            cairo_move_to(cr, x, y + 36);
            cairo_line_to(cr, x + 24, y + 36);
            cairo_line_to(cr, x + 48, y);
            cairo_line_to(cr, x + 24, y);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (night) nightShade(out);
    return out;
}

Canvas paintFence(bool night) {
    Canvas out(kFarmWidth, 120);
    cairo_t* cr = out.cr();
    // The rails go first, at y = 34 and 72, so that the posts stand in front of them.
    for (int rail = 0; rail < 2; ++rail) {
        roundRectPath(cr, 0, 34 + rail * 38, kFarmWidth, 16, 5);
        setColour(cr, 0xb07a45);
        cairo_fill_preserve(cr);
        setColour(cr, 0x6d4424);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // Eight posts, centred at x = 20, 100 and so on up to 580. The spacing of 80 divides the 640
    // width evenly.
    for (int x = 20; x < kFarmWidth; x += 80) {
        cairo_move_to(cr, x - 11, 116);
        cairo_line_to(cr, x - 11, 18);
        cairo_line_to(cr, x, 6);
        cairo_line_to(cr, x + 11, 18);
        cairo_line_to(cr, x + 11, 116);
        cairo_close_path(cr);
        setColour(cr, 0xc68a52);
        cairo_fill_preserve(cr);
        setColour(cr, 0x6d4424);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    if (night) nightShade(out);
    return out;
}

// ---------------------------------------------------------------------------------------
// Buildings
// ---------------------------------------------------------------------------------------
Canvas paintPorkHouse(bool night) {
    Canvas out(240, 240);
    cairo_t* cr = out.cr();
    ellipsePath(cr, 120, 226, 112, 12);
    setColour(cr, 0x000000, 0.22);
    cairo_fill(cr);
    cairo_rectangle(cr, 24, 96, 192, 128);
    setColour(cr, 0xfff3e0);
    cairo_fill_preserve(cr);
    setColour(cr, 0x8d6e63);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Striped shop awning and a roof.
    cairo_move_to(cr, 8, 100);
    cairo_line_to(cr, 120, 30);
    cairo_line_to(cr, 232, 100);
    cairo_close_path(cr);
    setColour(cr, 0x6d4c41);
    cairo_fill(cr);
    // Eight strips of 25 span x = 20 to 220, which overhangs the wall by 4 pixels on each side.
    // Even strips are red and odd ones white.
    for (int i = 0; i < 8; ++i) {
        cairo_rectangle(cr, 20 + i * 25, 100, 25, 26);
        setColour(cr, i % 2 ? 0xffffff : 0xe53935);
        cairo_fill(cr);
    }
    roundRectPath(cr, 86, 150, 68, 74, 6);
    setColour(cr, 0x795548);
    cairo_fill(cr);
    // The night branch below lights these same two rectangles, so a window that is moved here must
    // be moved there too.
    cairo_rectangle(cr, 36, 142, 40, 36);
    cairo_rectangle(cr, 164, 142, 40, 36);
    setColour(cr, 0x90caf9);
    cairo_fill(cr);
    roundRectPath(cr, 72, 44, 96, 50, 12);
    setColour(cr, 0xffca28);
    cairo_fill_preserve(cr);
    setColour(cr, 0x8d6e63);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    drawEmoji(cr, 0x1F437, 102, 69, 40);
    drawEmoji(cr, 0x1F4B0, 140, 69, 36);
    if (night) {
        // The shade has to come before the lit windows, or it would darken their glow as well.
        nightShade(out);
        litWindow(cr, 36, 142, 40, 36);
        litWindow(cr, 164, 142, 40, 36);
    }
    return out;
}

namespace {

// How each pig-house rank is built, from the shabby shed to the phantom palace.
struct HouseStyle {
    unsigned wall, roof, trim;
    double width;  // share of the canvas
    // Share of the canvas height taken by wall and gable together: the wall gets 62 percent of it
    // and the gable rises by the other 38.
    double height;
    // ghostly thins the wall and tints the glow, but the tint shows only where glow is set too.
    bool planks, holes, columns, glow, ghostly;
    char32_t ornament;  // emoji on the roof, 0 for none
};
// The row index is the rank. paintPigHouse also compares the rank with 0, 1 and 4 directly, so
// inserting or reordering rows affects those tests.
const HouseStyle kHouses[kPigHouseRanks] = {
        {0x9e8d7a, 0x6d6256, 0x5d4037, 0.62, 0.5, true, true, false, false, false, 0},
        {0xc62828, 0x5d4037, 0xffffff, 0.7, 0.56, true, false, false, false, false, 0},
        {0xd32f2f, 0x4e342e, 0xffffff, 0.86, 0.62, true, false, false, false, false, 0x1F33E},
        {0xfafafa, 0xffb300, 0xffd54f, 0.88, 0.66, false, false, true, false, false, 0x1F48E},
        {0xffd54f, 0xff8f00, 0xfff59d, 0.9, 0.7, false, false, true, true, false, 0x1F451},
        {0xce93d8, 0x7e57c2, 0xe1bee7, 0.92, 0.74, false, false, true, true, true, 0x1F308},
};

constexpr int kHouseWidth = 280;
constexpr int kHouseHeight = 260;

}  // namespace

Canvas paintPigHouse(int rank, bool night, bool pressed) {
    if (rank < 0 || rank >= kPigHouseRanks) throw std::out_of_range("no pig-house rank " + std::to_string(rank));
    const HouseStyle& st = kHouses[rank];
    Canvas out(kHouseWidth, kHouseHeight);
    cairo_t* cr = out.cr();
    const double w = kHouseWidth * st.width, h = kHouseHeight * st.height;
    // The wall's foot sits at y = 248 for all ranks, because y is measured up from there by the
    // wall height. Rank 0 has h = 130, a wall of 80.6 and so y = 167.4.
    const double x = (kHouseWidth - w) / 2, y = kHouseHeight - 12 - h * 0.62;
    const double wallH = h * 0.62;
    if (st.glow) {
        cairo_pattern_t* g =
                cairo_pattern_create_radial(kHouseWidth / 2.0, y, 20, kHouseWidth / 2.0, y, kHouseWidth * 0.6);
        addStop(g, 0, st.ghostly ? 0xea80fc : 0xffecb3, 0.8);
        addStop(g, 1, st.ghostly ? 0xea80fc : 0xffecb3, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    }
    cairo_rectangle(cr, x, y, w, wallH);
    // A ghostly wall is slightly see-through, which lets the glow painted behind it show.
    setColour(cr, st.wall, st.ghostly ? 0.85 : 1.0);
    cairo_fill(cr);
    if (st.planks) {
        setColour(cr, 0x000000, 0.25);
        cairo_set_line_width(cr, 2);
        for (double px = x + 14; px < x + w; px += 14) {
            cairo_move_to(cr, px, y);
            cairo_line_to(cr, px, y + wallH);
        }
        cairo_stroke(cr);
    }
    if (st.columns) {
        for (int i = 0; i < 5; ++i) {
            // Column centres run from 10 pixels inside the left edge to 10 inside the right. The
            // middle one stands on the house's centre line, where the door drawn later covers its
            // lower part.
            const double cx = x + 10 + i * (w - 20) / 4;
            cairo_rectangle(cr, cx - 6, y + 6, 12, wallH - 6);
            setColour(cr, st.trim);
            cairo_fill(cr);
        }
    }
    // Roof: a gable; higher ranks get a second tier.
    const double roofTop = y - h * 0.38;
    // The eaves reach 14 pixels past the wall on both sides and 4 below its top, so the roof
    // overlaps the wall without a seam.
    cairo_move_to(cr, x - 14, y + 4);
    cairo_line_to(cr, kHouseWidth / 2.0, roofTop);
    cairo_line_to(cr, x + w + 14, y + 4);
    cairo_close_path(cr);
    setColour(cr, st.roof);
    cairo_fill_preserve(cr);
    setColour(cr, 0x000000, 0.35);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    if (rank == 0) {
        // The shabby shed: a patched roof and a crooked board.
        cairo_rectangle(cr, x + w * 0.55, roofTop + h * 0.2, 24, 16);
        setColour(cr, 0xa1887f);
        cairo_fill(cr);
        cairo_move_to(cr, x + 8, y + 20);
        cairo_line_to(cr, x + w * 0.4, y + 34);
        setColour(cr, 0x5d4037);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
    if (st.holes) {
        ellipsePath(cr, x + w * 0.8, y + wallH * 0.35, 7, 5);
        ellipsePath(cr, x + w * 0.18, y + wallH * 0.6, 5, 6);
        setColour(cr, 0x3e2723);
        cairo_fill(cr);
    }
    // Door the pigs come out of: barn doors with a white cross from rank 1 on.
    const double dw = w * 0.34, dh = wallH * 0.7;
    // The door is centred on the canvas, and its foot meets the wall's foot because dy + dh equals
    // y + wallH.
    const double dx = kHouseWidth / 2.0 - dw / 2, dy = y + wallH - dh;
    cairo_rectangle(cr, dx, dy, dw, dh);
    setColour(cr, rank == 0 ? 0x4e342e : 0x5d4037);
    cairo_fill(cr);
    if (rank >= 1) {
        // The cross takes the rank's trim colour, which is white for ranks 1 and 2 and tinted from
        // rank 3 on.
        setColour(cr, st.trim);
        cairo_set_line_width(cr, 4);
        cairo_rectangle(cr, dx, dy, dw, dh);
        cairo_move_to(cr, dx, dy);
        cairo_line_to(cr, dx + dw, dy + dh);
        cairo_move_to(cr, dx + dw, dy);
        cairo_line_to(cr, dx, dy + dh);
        cairo_stroke(cr);
    }
    drawEmoji(cr, 0x1F437, kHouseWidth / 2.0, roofTop + h * 0.22, h * 0.2);
    if (st.ornament) drawEmoji(cr, st.ornament, kHouseWidth / 2.0, roofTop - 8, 40);
    if (rank >= 4) {
        drawEmoji(cr, 0x2728, x + 10, roofTop + 20, 34);
        drawEmoji(cr, 0x2728, x + w - 6, roofTop + 34, 28);
    }
    // Both branches below use these values, so the windows keep their place between day and night.
    const double winY = y + wallH * 0.2, winS = wallH * 0.24;
    if (!night) {
        cairo_rectangle(cr, x + w * 0.1, winY, winS, winS);
        cairo_rectangle(cr, x + w * 0.9 - winS, winY, winS, winS);
        setColour(cr, 0x90caf9);
        cairo_fill(cr);
    } else {
        nightShade(out);
        litWindow(cr, x + w * 0.1, winY, winS, winS);
        litWindow(cr, x + w * 0.9 - winS, winY, winS, winS);
    }
    // Darkening comes last so that a pressed house dims as a whole, lit windows included.
    if (pressed) darken(out, 0.78);
    return out;
}

Canvas paintPigHouseShade(int rank, bool night) {
    if (rank < 0 || rank >= kPigHouseRanks) throw std::out_of_range("no pig-house rank " + std::to_string(rank));
    Canvas out(kHouseWidth, kHouseHeight);
    cairo_t* cr = out.cr();
    const double w = kHouseWidth * kHouses[rank].width;
    cairo_pattern_t* g = cairo_pattern_create_radial(kHouseWidth / 2.0, kHouseHeight - 14, 4, kHouseWidth / 2.0,
                                                     kHouseHeight - 14, w * 0.6);
    // Night is handled by picking another shade colour here, not by shading the canvas afterwards.
    addStop(g, 0, night ? 0x0a1030 : 0x1b3a12, 0.55);
    addStop(g, 1, night ? 0x0a1030 : 0x1b3a12, 0);
    cairo_save(cr);
    // Squeezes the round gradient to a quarter of its height without moving its centre: 246 * 0.75
    // + 246 * 0.25 = 246. With the scale alone the centre would land at y = 61.5.
    cairo_translate(cr, 0, (kHouseHeight - 14) * (1 - 0.25));
    cairo_scale(cr, 1, 0.25);
    // Cairo fixes a pattern to the transform in force when it becomes the source, so this must
    // follow the scale or the shade would stay round.
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(g);
    return out;
}

Canvas paintTruck(bool night) {
    Canvas out(220, 170);
    cairo_t* cr = out.cr();
    ellipsePath(cr, 110, 156, 96, 10);
    setColour(cr, 0x000000, 0.22);
    cairo_fill(cr);
    // The emoji truck faces left, the way it drives to the pork house.
    drawEmoji(cr, 0x1F69A, 110, 88, 200);
    drawEmoji(cr, 0x1F437, 138, 74, 44);
    if (night) {
        nightShade(out);
        // The headlight beam is added after the shade to stay bright. It widens from (22, 116) to
        // the canvas's left edge.
        cairo_move_to(cr, 22, 116);
        cairo_line_to(cr, 0, 96);
        cairo_line_to(cr, 0, 140);
        cairo_close_path(cr);
        setColour(cr, 0xfff59d, 0.6);
        cairo_fill(cr);
    }
    return out;
}

Canvas paintFoodGround() {
    Canvas out(140, 70);
    cairo_t* cr = out.cr();
    ellipsePath(cr, 70, 38, 64, 26);
    setColour(cr, 0x8d6e63, 0.45);
    cairo_fill(cr);
    Scatter rnd{99};
    for (int i = 0; i < 70; ++i) {
        // The square root spreads the grains evenly over the area; a plain random radius would
        // crowd them in the middle. A draw of 0.25 gives r = 0.5, and a quarter of the area does
        // lie within half the radius.
        const double a = rnd.next() * 2 * M_PI, r = std::sqrt(rnd.next());
        const double gx = 70 + std::cos(a) * r * 56, gy = 38 + std::sin(a) * r * 20;
        cairo_save(cr);
        cairo_translate(cr, gx, gy);
        // Half a turn covers every distinct angle, since an ellipse looks the same after 180
        // degrees.
        cairo_rotate(cr, rnd.next() * M_PI);
        ellipsePath(cr, 0, 0, 4, 2.4);
        setColour(cr, i % 3 == 0 ? 0xffe082 : (i % 3 == 1 ? 0xffb74d : 0xd4a15a));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    return out;
}

Canvas paintFoodGrain() {
    Canvas out(24, 24);
    cairo_t* cr = out.cr();
    ellipsePath(cr, 12, 12, 9, 6);
    // The inner circle sits up and to the left of the grain's centre, which places the highlight
    // there. The ellipse outlined above is still the current path when the pattern is filled.
    cairo_pattern_t* g = cairo_pattern_create_radial(9, 9, 1, 12, 12, 9);
    addStop(g, 0, 0xfff8e1);
    addStop(g, 1, 0xffa726);
    fillWithPattern(cr, g);
    return out;
}

Canvas paintTile() {
    // Gingham tablecloth, tinted grey by the game where it frames the play area.
    Canvas out(64, 64);
    cairo_t* cr = out.cr();
    setColour(cr, 0xfff8f0);
    cairo_paint(cr);
    setColour(cr, 0xf48fb1, 0.45);
    // The two bands need separate fills. Where they cross, the top left square gets 0.45 twice,
    // about 0.70 coverage, two squares get it once and the bottom right stays bare, which makes
    // the three gingham tones.
    cairo_rectangle(cr, 0, 0, 32, 64);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, 64, 32);
    cairo_fill(cr);
    return out;
}

}  // namespace artgen
