/*
 * Paints the effect frames, the guide, the word art and the splash, and writes the particle
 * description for the food. Each painter starts from a new transparent canvas, draws from back to
 * front in fixed pixel positions and returns the canvas, so no state passes from one frame to the
 * next. Painters with numbered frames check the number first, because it then selects table
 * entries or positions. The guide's two painters share one figure and differ in size, face, hand
 * and arm height.
 */
#include "apps/artgen/Painters.h"

#include "apps/artgen/Fonts.h"
#include "apps/artgen/PixelOps.h"
#include "apps/artgen/Plist.h"

#include <cmath>
#include <stdexcept>

namespace artgen {

namespace {
// Must run before a frame number indexes a table. Valid numbers are 0 to count - 1: frame 4 of the
// 4 coin frames throws "no coin frame 4".
void checkFrame(const char* what, int frame, int count) {
    if (frame < 0 || frame >= count)
        throw std::out_of_range(std::string("no ") + what + " frame " + std::to_string(frame));
}
}  // namespace

Canvas paintCoin(int frame) {
    checkFrame("coin", frame, 4);
    // A spinning coin: full face, turning, edge on, turning back.
    static const double kWidth[] = {1.0, 0.55, 0.14, 0.55};
    Canvas out(64, 64);
    cairo_t* cr = out.cr();
    cairo_save(cr);
    // Moving the origin to the centre before scaling makes the coin narrow around x = 32; scaling
    // about the corner would slide it sideways.
    cairo_translate(cr, 32, 32);
    cairo_scale(cr, kWidth[frame], 1);
    drawEmoji(cr, 0x1FA99, 0, 0, 60);
    cairo_restore(cr);
    return out;
}

Canvas paintDash(int frame) {
    checkFrame("dash", frame, 5);
    // Dust puffs kicked up behind a running pig: they grow and fade over the five frames.
    Canvas out(80, 80);
    cairo_t* cr = out.cr();
    const double t = frame / 4.0;
    for (int i = 0; i < 3; ++i) {
        // The puffs are a third of a cycle apart and wrap at 1. Frame 1 has t = 0.25, so the
        // phases are 0.25, 0.583 and 0.917; the first puff gets r = 12.5 and alpha 0.7375. The
        // added 0.1 keeps even the oldest puff visible.
        const double phase = std::fmod(t + i / 3.0, 1.0);
        const double r = 8 + phase * 18;
        ellipsePath(cr, 20 + i * 20, 58 - phase * 30 + (i % 2) * 8, r, r * 0.8);
        setColour(cr, 0xfafafa, 0.85 * (1 - phase) + 0.1);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, 0xffffff, 0.9);
    for (int i = 0; i < 3; ++i) {
        // The three lengths 18, 26 and 34 rotate through the lines: frame 1 has 26, 34, 18 from
        // top to bottom, which makes the streaks flicker.
        const double y = 18 + i * 18, len = 18 + ((frame + i) % 3) * 8;
        cairo_move_to(cr, 40 - len / 2, y);
        cairo_line_to(cr, 40 + len / 2, y);
    }
    cairo_stroke(cr);
    return out;
}

Canvas paintFeverCutin(int frame) {
    checkFrame("fever cut-in", frame, 6);
    // One number carries both choices: frame 4 is silver at step 1. The sheets in addEffects()
    // rely on this split, three frames to a look.
    const bool silver = frame >= 3;
    const int step = frame % 3;
    Canvas out(640, 200);
    cairo_t* cr = out.cr();
    // A slanted banner across the farm; the shine moves along it frame by frame.
    cairo_move_to(cr, 0, 40);
    cairo_line_to(cr, 640, 10);
    cairo_line_to(cr, 640, 160);
    cairo_line_to(cr, 0, 190);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 10, 0, 190);
    if (silver) {
        cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 0.97, 1.0);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 0.6, 0.66, 0.75);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.85, 0.9, 0.97);
    } else {
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.85, 0.2);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 1.0, 0.35, 0.1);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.85, 0.1, 0.2);
    }
    cairo_set_source(cr, g);
    // Keeps the banner's path so that the stroke below can outline the same shape.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, silver ? 0x37474f : 0x4a0d00);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_save(cr);
    // The shine stands at 80, 300 and 520 for steps 0 to 2.
    const double sx = 80 + step * 220;
    cairo_move_to(cr, sx, 10);
    cairo_line_to(cr, sx + 60, 10);
    cairo_line_to(cr, sx, 200);
    cairo_line_to(cr, sx - 60, 200);
    cairo_close_path(cr);
    setColour(cr, 0xffffff, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    TextStyle style;
    style.size = 92;
    style.fill = 0xffffff;
    style.fillBottom = silver ? 0xb0bec5 : 0xffeb3b;
    style.outline = silver ? 0x263238 : 0x5d1000;
    style.outlineWidth = 7;
    // Text and emoji move a little with each step: the text rises by 2, and the two marks come 10
    // closer to the middle from either side.
    drawText(cr, silver ? "SILVER FEVER!!" : "FEVER!!", 320, 100 - step * 2, style, 560);
    const char32_t mark = silver ? 0x2728 : 0x1F525;
    drawEmoji(cr, mark, 40 + step * 10, 150, 56);
    drawEmoji(cr, mark, 600 - step * 10, 50, 56);
    return out;
}

namespace {

// The guide: the farm's master in overalls and a straw hat; the face shows his mood.
void drawMasterFigure(cairo_t* cr, double cx, double top, double s, char32_t face, char32_t hand, double armLift) {
    // Body and overalls.
    roundRectPath(cr, cx - 0.3 * s, top + 0.52 * s, 0.6 * s, 0.46 * s, 0.12 * s);
    // All measures are fractions of s, counted from the middle line cx and from top, so one
    // drawing serves both paintMaster() with s = 148 and paintTutorialMaster() with s = 224.
    setColour(cr, 0xffffff);
    cairo_fill(cr);
    roundRectPath(cr, cx - 0.24 * s, top + 0.64 * s, 0.48 * s, 0.34 * s, 0.06 * s);
    setColour(cr, 0x1e88e5);
    cairo_fill(cr);
    // The straps are stroked in the blue still set for the overalls.
    cairo_set_line_width(cr, 0.05 * s);
    cairo_move_to(cr, cx - 0.18 * s, top + 0.66 * s);
    cairo_line_to(cr, cx - 0.2 * s, top + 0.52 * s);
    cairo_move_to(cr, cx + 0.18 * s, top + 0.66 * s);
    cairo_line_to(cr, cx + 0.2 * s, top + 0.52 * s);
    cairo_stroke(cr);
    // Arms.
    setColour(cr, 0xffffff);
    cairo_set_line_width(cr, 0.11 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx - 0.28 * s, top + 0.6 * s);
    // armLift raises both hands from 0.82 s. At 0 they hang below the shoulders, which sit at 0.6
    // s; at 0.5 they reach 0.32 s, well above them.
    cairo_line_to(cr, cx - 0.42 * s, top + (0.82 - armLift) * s);
    cairo_move_to(cr, cx + 0.28 * s, top + 0.6 * s);
    cairo_line_to(cr, cx + 0.42 * s, top + (0.82 - armLift) * s);
    cairo_stroke(cr);
    for (int side = -1; side <= 1; side += 2) {
        ellipsePath(cr, cx + side * 0.42 * s, top + (0.82 - armLift) * s, 0.06 * s, 0.06 * s);
    }
    setColour(cr, 0xffcc80);
    cairo_fill(cr);
    // The face comes after the body and the hat after the face, so that each overlaps the one
    // before.
    drawEmoji(cr, face, cx, top + 0.38 * s, 0.44 * s);
    drawEmoji(cr, 0x1F452, cx, top + 0.1 * s, 0.5 * s, -6);
    // A hand of 0 means nothing is held. Otherwise the emoji goes near the end of the right-hand
    // arm and follows armLift.
    if (hand) drawEmoji(cr, hand, cx + 0.42 * s, top + (0.8 - armLift) * s, 0.22 * s);
}

}  // namespace

Canvas paintMaster(int frame) {
    checkFrame("master", frame, 5);
    // Cheering while a boost runs: arms up and down, a party popper on the last frame.
    static const double kLift[] = {0.0, 0.3, 0.5, 0.3, 0.5};
    static const char32_t kFace[] = {0x1F604, 0x1F606, 0x1F603, 0x1F606, 0x1F929};
    Canvas out(160, 160);
    cairo_t* cr = out.cr();
    // Odd frames start at 4 instead of 8, so the figure hops up by 4 pixels on every other frame.
    drawMasterFigure(cr, 80, 8 - (frame % 2) * 4, 148, kFace[frame], frame == 4 ? 0x1F389 : 0, kLift[frame]);
    return out;
}

Canvas paintTutorialMaster(int expression) {
    checkFrame("tutorial master", expression, 5);
    // 0 welcome, 1 pointing, 2 thinking, 3 surprised, 4 delighted.
    static const char32_t kFace[] = {0x1F600, 0x1F609, 0x1F914, 0x1F62E, 0x1F606};
    // The 0 leaves the thinking guide without a hand emoji.
    static const char32_t kHand[] = {0x1F44B, 0x1F447, 0, 0x2757, 0x1F44D};
    Canvas out(240, 240);
    cairo_t* cr = out.cr();
    // Pointing uses the smaller lift, so the hand stays below the shoulder; the other expressions
    // raise it above.
    drawMasterFigure(cr, 120, 10, 224, kFace[expression], kHand[expression], expression == 1 ? 0.1 : 0.3);
    if (expression == 4) drawEmoji(cr, 0x2728, 40, 40, 50);
    return out;
}

Canvas paintBalloon() {
    Canvas out(96, 72);
    cairo_t* cr = out.cr();
    roundRectPath(cr, 4, 4, 88, 50, 20);
    // The tail is an open path: a fill joins its ends by itself, while the stroke adds no line
    // between them.
    cairo_move_to(cr, 22, 52);
    cairo_line_to(cr, 14, 68);
    cairo_line_to(cr, 38, 52);
    setColour(cr, 0xffffff);
    cairo_fill_preserve(cr);
    setColour(cr, 0x616161);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return out;
}

Canvas paintTutorialArrow() {
    // The bobbing hand sits above what it points at, so it points down.
    Canvas out(96, 96);
    drawEmoji(out.cr(), 0x1F447, 48, 48, 88);
    return out;
}

Canvas paintKouhaiWord(bool golden, bool english) {
    Canvas out(560, 120);
    TextStyle style;
    style.size = 72;
    // golden alone decides the colours and english only the wording, so all four pictures share
    // one size and position.
    style.fill = golden ? 0xfff59d : 0xffffff;
    style.fillBottom = golden ? 0xffb300 : 0xff80ab;
    style.outline = golden ? 0x6d4c00 : 0xc2185b;
    style.outlineWidth = 7;
    const char* word = english ? (golden ? "GOLDEN PIG BORN!!" : "NEW PIG BORN!!")
                               : (golden ? "黄金の豚 誕生!!" : "新しい豚 誕生!!");
    drawText(out.cr(), word, 280, 60, style, 540);
    return out;
}

Canvas paintSplash() {
    // A cream board with a brown rim: the pig in the middle, the farm's name below.
    Canvas out(480, 480);
    cairo_t* cr = out.cr();
    roundRectPath(cr, 12, 12, 456, 456, 56);
    setColour(cr, 0xfff8e1);
    cairo_fill_preserve(cr);
    setColour(cr, 0x8d6e63);
    // The rim is centred on the board's edge at 12, so it covers 7 to 17 and stays inside the
    // canvas.
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    ellipsePath(cr, 240, 200, 150, 140);
    setColour(cr, 0xc5e1a5);
    cairo_fill(cr);
    drawEmoji(cr, 0x1F437, 240, 196, 220);
    TextStyle style;
    style.size = 64;
    style.fill = 0xffffff;
    style.fillBottom = 0xff80ab;
    style.outline = 0x6d4c41;
    style.outlineWidth = 7;
    drawText(cr, "ぶた牧場", 240, 398, style, 420);
    return out;
}

void writeFoodParticle(const std::string& path) {
    // A short burst of grains thrown up and falling where the player tapped.
    PlistWriter p;
    // An angle of 90 points straight up. With speed 320 and gravity -900 a grain rises about 57 in
    // 0.36 s, then falls for the rest of its 0.6 s life.
    p.real("angle", 90);
    p.real("angleVariance", 70);
    p.integer("blendFuncDestination", 771);
    p.integer("blendFuncSource", 770);
    p.string("configName", "foodParticle");
    p.real("duration", 0.25);
    p.integer("emitterType", 0);
    // Alpha runs from 1 at the start to 0 at the finish, so grains fade out while they shrink from
    // 18 to 10 and turn from pale to deeper yellow.
    p.real("finishColorAlpha", 0);
    p.real("finishColorBlue", 0.2);
    p.real("finishColorGreen", 0.7);
    p.real("finishColorRed", 1);
    p.real("finishColorVarianceAlpha", 0);
    p.real("finishColorVarianceBlue", 0);
    p.real("finishColorVarianceGreen", 0);
    p.real("finishColorVarianceRed", 0);
    p.real("finishParticleSize", 10);
    p.real("finishParticleSizeVariance", 4);
    p.real("gravityx", 0);
    p.real("gravityy", -900);
    p.real("maxParticles", 40);
    p.real("maxRadius", 0);
    p.real("maxRadiusVariance", 0);
    p.real("minRadius", 0);
    p.real("particleLifespan", 0.6);
    p.real("particleLifespanVariance", 0.2);
    p.real("radialAccelVariance", 0);
    p.real("radialAcceleration", 0);
    p.real("rotatePerSecond", 0);
    p.real("rotatePerSecondVariance", 0);
    p.real("rotationEnd", 360);
    p.real("rotationEndVariance", 180);
    p.real("rotationStart", 0);
    p.real("rotationStartVariance", 180);
    p.real("sourcePositionVariancex", 20);
    p.real("sourcePositionVariancey", 10);
    p.real("sourcePositionx", 0);
    p.real("sourcePositiony", 0);
    p.real("speed", 320);
    p.real("speedVariance", 120);
    p.real("startColorAlpha", 1);
    p.real("startColorBlue", 0.6);
    p.real("startColorGreen", 0.9);
    p.real("startColorRed", 1);
    p.real("startColorVarianceAlpha", 0);
    p.real("startColorVarianceBlue", 0.1);
    p.real("startColorVarianceGreen", 0.1);
    p.real("startColorVarianceRed", 0);
    p.real("startParticleSize", 18);
    p.real("startParticleSizeVariance", 6);
    p.real("tangentialAccelVariance", 0);
    p.real("tangentialAcceleration", 0);
    // Must match the file name of the grain picture that addFarm() places in the same folder.
    p.string("textureFileName", "foodParticle.png");
    writeTextFile(path, p.text());
}

}  // namespace artgen
