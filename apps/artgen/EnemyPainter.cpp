/*
 * Draws the enemy animation frames, the round enemy icons and the dog pictures, each on a fresh
 * cairo canvas that is returned by value. For an enemy, the kind number picks a row in a table of
 * looks, one helper renders the body on a canvas of its own, and the frame or icon painter then
 * sets that body among shadow, beam and effect emoji. Painting runs back to front, so the order of
 * the calls decides what covers what. The public painters check their indexes first and throw
 * std::out_of_range, because the helper reads the table unchecked.
 */
#include "apps/artgen/Painters.h"

#include "apps/artgen/Fonts.h"
#include "apps/artgen/PixelOps.h"

#include <cmath>
#include <stdexcept>

namespace artgen {

namespace {

// The icon painter has this size built into its numbers: its pivot (96, 106) is 192 / 2 and about
// 192 * 0.55, so a new size means changing those too.
constexpr int kEnemyFrameSize = 192;

// Each enemy's emoji and how big it stands in its frame.
struct EnemyLook {
    char32_t emoji;
    double size;      // share of the frame
    // A negative hue means no recolouring, so the emoji keeps its own colours.
    Recolour colour;  // the giant pig is the emoji pig, darkened and reddened
    bool flip;
};
// The row index is the enemy kind. The painters also test for kinds 2 and 3 by number, so
// reordering the rows means changing those tests as well.
const EnemyLook kLooks[kEnemyKinds] = {
        {0x1F43A, 0.74, {-1, 1, 0}, false},         // wolf
        {0x1F409, 0.86, {-1, 1, 0}, false},         // dragon
        {0x1F416, 0.96, {340, 1.8, -0.62}, false},  // giant pig
        {0x1F6F8, 0.8, {-1, 1, 0}, false},          // UFO
};

Canvas enemyBody(int kind, double extraScaleX, double extraScaleY, double degrees, double dy) {
    const EnemyLook& look = kLooks[kind];
    const int n = kEnemyFrameSize;
    Canvas body(n, n);
    cairo_t* cr = body.cr();
    cairo_save(cr);
    // Moving the origin to the body centre before scaling makes the stretch work around that
    // point, (96, 105.6) when dy is 0. Scaling first would drag the body away from its place in
    // the frame.
    cairo_translate(cr, n / 2.0, n * 0.55 + dy);
    cairo_scale(cr, extraScaleX, extraScaleY);
    drawEmoji(cr, look.emoji, 0, 0, look.size * n, degrees, look.flip);
    cairo_restore(cr);
    if (look.colour.hue >= 0) {
        // The hue to recolour from is measured on a separate, unstretched pig, so it does not vary
        // with the pose of the frame being drawn.
        Canvas probe(64, 64);
        drawEmoji(probe.cr(), 0x1F416, 32, 32, 60);
        const unsigned c = dominantColour(probe);
        const double hue = rgbToHsl(((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0).h;
        recolour(body, look.colour, hue);
    }
    // The face is added after recolouring, so its colours stay as set, and after cairo_restore, so
    // it follows dy but not the stretch or the tilt.
    if (kind == 2) {
        // Angry brows and red eyes make the giant pig a raider, not a farm pig.
        setColour(cr, 0x1a0000);
        cairo_set_line_width(cr, 7);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, n * 0.2, n * 0.33 + dy);
        cairo_line_to(cr, n * 0.34, n * 0.4 + dy);
        cairo_stroke(cr);
        ellipsePath(cr, n * 0.3, n * 0.45 + dy, 7, 7);
        setColour(cr, 0xff1744);
        cairo_fill(cr);
    }
    return body;
}

}  // namespace

Canvas paintEnemyFrame(int kind, int frame) {
    if (kind < 0 || kind >= kEnemyKinds || frame < 0 || frame >= kEnemyFrames) {
        throw std::out_of_range("no enemy frame " + std::to_string(kind) + "/" + std::to_string(frame));
    }
    const int n = kEnemyFrameSize;
    Canvas out(n, n);
    cairo_t* cr = out.cr();
    // Ground shadow under every frame keeps the enemy standing on the pasture.
    if (kind == 3) {
        // The UFO's shadow is narrower than the others': 0.22 of the frame to each side instead of
        // 0.3, about 42 pixels against 58.
        ellipsePath(cr, n / 2.0, n * 0.95, n * 0.22, n * 0.035);
    } else {
        ellipsePath(cr, n / 2.0, n * 0.93, n * 0.3, n * 0.05);
    }
    setColour(cr, 0x000000, 0.25);
    cairo_fill(cr);
    switch (frame) {
        case 0:
        case 1: {
            const double tilt = frame == 0 ? -4 : 4;
            // Negative y is up: frame 1 lifts the body by 192 * 0.03 = 5.76 pixels while the
            // shadow stays where it is.
            const double bob = frame == 0 ? 0 : -n * 0.03;
            out.paint(enemyBody(kind, 1, 1, tilt, bob));
            break;
        }
        case 2: {
            Canvas body = enemyBody(kind, 1.04, 0.96, -10, 0);
            // The flash is applied to the body's own canvas before pasting, so the shadow and the
            // two impact emoji keep their colours.
            flash(body, 0xffffff, 0.55);
            out.paint(body, n * 0.03, 0);
            drawEmoji(cr, 0x1F4A5, n * 0.72, n * 0.3, n * 0.4);
            drawEmoji(cr, 0x1F4AB, n * 0.3, n * 0.18, n * 0.26);
            break;
        }
        case 3:
        case 4: {
            if (kind == 3) {
                // The UFO beams its prey up instead of biting.
                cairo_move_to(cr, n * 0.42, n * 0.62);
                cairo_line_to(cr, n * 0.58, n * 0.62);
                cairo_line_to(cr, n * 0.78, n * 0.98);
                cairo_line_to(cr, n * 0.22, n * 0.98);
                cairo_close_path(cr);
                setColour(cr, 0xfff176, frame == 3 ? 0.55 : 0.75);
                cairo_fill(cr);
                // The body covers the narrow top of the beam, and the prey is drawn over both.
                // Between frames 3 and 4 the prey climbs from 0.86 to 0.76 of the frame, about 19
                // pixels.
                out.paint(enemyBody(kind, 1, 1, 0, -n * 0.12));
                drawEmoji(cr, 0x1F416, n / 2.0, frame == 3 ? n * 0.86 : n * 0.76, n * 0.2, frame == 3 ? -20 : 20);
            } else {
                // Frame 3 squashes the body wide and low, and frame 4 draws it narrow and tall.
                const double sx = frame == 3 ? 1.1 : 0.96, sy = frame == 3 ? 0.92 : 1.05;
                out.paint(enemyBody(kind, sx, sy, frame == 3 ? -8 : 6, 0));
                drawEmoji(cr, frame == 3 ? 0x1F356 : 0x1F4A6, n * 0.2, n * 0.68, n * 0.26, frame == 3 ? -20 : 10);
            }
            break;
        }
    }
    return out;
}

Canvas paintEnemyIcon(int kind) {
    if (kind < 0 || kind >= kEnemyKinds) throw std::out_of_range("no enemy kind " + std::to_string(kind));
    Canvas out(128, 128);
    cairo_t* cr = out.cr();
    ellipsePath(cr, 64, 64, 60, 60);
    cairo_pattern_t* g = cairo_pattern_create_radial(54, 48, 8, 64, 64, 60);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.93, 0.8);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.95, 0.55, 0.4);
    cairo_set_source(cr, g);
    // The disc's path is preserved because the red rim below strokes the same outline.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, 0xc62828);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    Canvas body = enemyBody(kind, 1, 1, 0, 0);
    cairo_save(cr);
    // At 0.62 the body canvas shrinks to about 119 pixels, and this offset lands its point (96,
    // 106) on the icon's centre: 64 - 59.52 = 4.48, and 4.48 + 96 * 0.62 = 64.
    cairo_translate(cr, 64 - 96 * 0.62, 64 - 106 * 0.62);
    cairo_scale(cr, 0.62, 0.62);
    cairo_set_source_surface(cr, body.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    return out;
}

Canvas paintDogAttack(int frame) {
    if (frame < 0 || frame > 1) throw std::out_of_range("no dog frame " + std::to_string(frame));
    Canvas out(144, 128);
    cairo_t* cr = out.cr();
    // The dog emoji faces left, the way the attacking dog runs.
    drawEmoji(cr, 0x1F415, 64, frame == 0 ? 66 : 60, 108, frame == 0 ? -6 : 4);
    drawEmoji(cr, 0x1F4A8, 124, 96, frame == 0 ? 34 : 42, 0, false);
    drawEmoji(cr, 0x1F4A2, 30, 22, 30);
    return out;
}

Canvas paintDogHouse(bool night, int frame) {
    if (frame < 0 || frame > 2) throw std::out_of_range("no dog-house frame " + std::to_string(frame));
    Canvas out(200, 180);
    cairo_t* cr = out.cr();
    ellipsePath(cr, 100, 168, 92, 12);
    setColour(cr, 0x000000, 0.22);
    cairo_fill(cr);
    // Kennel: wooden walls, red roof, dark arched door.
    cairo_rectangle(cr, 30, 70, 110, 95);
    setColour(cr, 0xc8894e);
    cairo_fill(cr);
    setColour(cr, 0x8d5a2b);
    cairo_set_line_width(cr, 2);
    // Board lines fall at y = 86, 102, 118, 134 and 150, short of the wall's foot at 165, and are
    // stroked together as one path.
    for (int y = 86; y < 165; y += 16) {
        cairo_move_to(cr, 30, y);
        cairo_line_to(cr, 140, y);
    }
    cairo_stroke(cr);
    cairo_move_to(cr, 18, 78);
    cairo_line_to(cr, 85, 22);
    cairo_line_to(cr, 152, 78);
    cairo_close_path(cr);
    setColour(cr, 0xd84315);
    cairo_fill_preserve(cr);
    setColour(cr, 0x8e2a0b);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_move_to(cr, 60, 165);
    cairo_line_to(cr, 60, 122);
    // With y pointing down, the arc from pi to 2 * pi passes over the top, from (60, 122) through
    // (85, 97) to (110, 122), which joins the two door posts.
    cairo_arc(cr, 85, 122, 25, M_PI, 2 * M_PI);
    cairo_line_to(cr, 110, 165);
    cairo_close_path(cr);
    setColour(cr, 0x3e2723);
    cairo_fill(cr);
    roundRectPath(cr, 62, 80, 46, 18, 4);
    setColour(cr, 0xfff8e1);
    cairo_fill(cr);
    drawEmoji(cr, 0x1F9B4, 85, 89, 22, 0);  // bone plaque
    // Frames 0 and 1 show the dog beside the kennel in two poses; in frame 2 only a puff is left
    // in its place.
    if (frame < 2) {
        drawEmoji(cr, 0x1F415, 150, frame == 0 ? 132 : 130, 78, frame == 0 ? 0 : -6);
    } else {
        drawEmoji(cr, 0x1F4A8, 160, 140, 48);
    }
    if (night) nightShade(out);
    return out;
}

}  // namespace artgen
