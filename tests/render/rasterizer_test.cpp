// The software rasterizer's shortcuts against its reference drawing: upright quads (columns
// worked out once per row), the runs of visible texels (transparent texels skipped, opaque
// runs copied, translucent ones blended without tests) and solid fills must give the very
// pixels of the texel-by-texel drawing, for scaled, mirrored, turned, sheared, tinted,
// translucent, additive, clipped and off-picture quads, alone and stacked, with and without
// helper threads; a kept picture redraws only the bands whose quads changed and still ends
// as a fresh drawing; pixels hidden under later opaque texels are left out and the picture
// stays the reference's, frame after frame, as a crowd moves, comes and goes over and under
// other quads. Also the runs themselves and the colours of solid quads.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/sdl/SoftwareRasterizer.h"
#include "engine/render/sdl/TexelRuns.h"

namespace {

using engine::SoftwareRasterizer;
using engine::TexelRuns;

constexpr int kWidth = 96;
constexpr int kHeight = 80;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface makeSurface(int w, int h) {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
}

uint32_t& pixel(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
}

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// A sheet of two 40x30 frames side by side. The frame at (44, 2) is a pig-like shape: a
// round body, opaque inside with a translucent rim, with a gap (two legs) in its lower rows
// and clear corners; the other frame is opaque noise, so runs outside the source exist.
Surface makeSheet() {
    Surface sheet = makeSurface(88, 34);
    SDL_FillRect(sheet.get(), nullptr, 0);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            pixel(sheet.get(), 2 + x, 2 + y) = argb(255, (x * 37) & 255, (y * 53) & 255, (x * y) & 255);
            const double dx = (x - 19.5) / 18.0, dy = (y - 14.5) / 13.0;
            const double d = dx * dx + dy * dy;
            uint32_t alpha = 0;
            if (d < 0.8) {
                alpha = 255;
            } else if (d < 1.0) {
                alpha = static_cast<uint32_t>((1.0 - d) * 5 * 254) + 1;
            }
            if (y > 22 && x > 15 && x < 24) alpha = 0;   // between the legs
            if (y > 10 && y < 14 && x > 30) alpha = 90;  // a translucent patch inside
            pixel(sheet.get(), 44 + x, 2 + y) = argb(alpha, 250 - x * 3, 120 + y * 4, 180 ^ x);
        }
    }
    return sheet;
}

// A background of varied colours and alphas, so blending shows every channel.
void paintBackground(SDL_Surface* target) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixel(target, x, y) = argb(128 + (x + y) % 128, (x * 5) & 255, (y * 7) & 255, ((x + y) * 3) & 255);
}

// How a case places its quad: the source's centre at (cx, cy) in pixels, scaled, turned by
// `degrees` and sheared along x; the quad's bounds are its box limited to `clip`.
struct Placement {
    double cx, cy, scaleX, scaleY, degrees, shear;
    SDL_Rect clip;
};

SoftwareRasterizer::Quad place(const SDL_Surface* texture, const TexelRuns* runs, SDL_Rect source, const Placement& p) {
    const double t = p.degrees * M_PI / 180.0;
    // Texel -> pixel: translate the source's centre to the origin, scale, shear, turn, move.
    const double sx = p.scaleX, sy = p.scaleY;
    const double m00 = std::cos(t) * sx, m01 = std::cos(t) * p.shear * sy - std::sin(t) * sy;
    const double m10 = std::sin(t) * sx, m11 = std::sin(t) * p.shear * sy + std::cos(t) * sy;
    const double ux = source.x + source.w * 0.5, uy = source.y + source.h * 0.5;
    const double det = m00 * m11 - m01 * m10;
    SoftwareRasterizer::Quad q;
    q.texture = texture;
    q.runs = runs;
    q.source = source;
    // Pixel -> texel is the inverse.
    q.a = m11 / det;
    q.b = -m10 / det;
    q.c = -m01 / det;
    q.d = m00 / det;
    q.tx = ux - (q.a * p.cx + q.c * p.cy);
    q.ty = uy - (q.b * p.cx + q.d * p.cy);
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (int corner = 0; corner < 4; ++corner) {
        const double x = (corner & 1 ? source.w : 0) - source.w * 0.5;
        const double y = (corner & 2 ? source.h : 0) - source.h * 0.5;
        const double px = p.cx + m00 * x + m01 * y, py = p.cy + m10 * x + m11 * y;
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    SDL_Rect box{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)), 0, 0};
    box.w = static_cast<int>(std::ceil(maxX)) - box.x;
    box.h = static_cast<int>(std::ceil(maxY)) - box.y;
    if (!SDL_IntersectRect(&box, &p.clip, &q.bounds)) q.bounds = SDL_Rect{0, 0, 0, 0};
    return q;
}

struct Look {
    uint8_t r, g, b, alpha;
    bool additive;
};

struct Case {
    const char* name;
    bool solid;
    Placement placement;
    Look look;
};

const SDL_Rect kWhole{0, 0, kWidth, kHeight};
const SDL_Rect kPigFrame{44, 2, 40, 30};
const SDL_Rect kOtherFrame{2, 2, 40, 30};
const Look kPlain{255, 255, 255, 255, false};

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
            {"unscaled", false, {30.3, 25.7, 1, 1, 0, 0, kWhole}, kPlain},
            {"magnified", false, {48, 40, 1.7, 1.7, 0, 0, kWhole}, kPlain},
            {"minified like a far pig", false, {40.2, 30.9, 0.47, 0.47, 0, 0, kWhole}, kPlain},
            {"stretched unevenly", false, {50, 38, 1.3, 0.6, 0, 0, kWhole}, kPlain},
            {"mirrored along x", false, {44.6, 33.1, -0.9, 0.9, 0, 0, kWhole}, kPlain},
            {"mirrored along y", false, {41, 42, 1.2, -1.1, 0, 0, kWhole}, kPlain},
            {"turned a quarter", false, {48, 40, 1.1, 1.1, 90, 0, kWhole}, kPlain},
            {"turned 30 degrees", false, {47, 39, 1.2, 1.2, 30, 0, kWhole}, kPlain},
            {"sheared", false, {48, 40, 1, 1, 0, 0.4, kWhole}, kPlain},
            {"tinted", false, {45, 36, 1.3, 1.3, 0, 0, kWhole}, {200, 120, 40, 255, false}},
            {"half transparent", false, {45, 36, 0.8, 0.8, 0, 0, kWhole}, {255, 255, 255, 128, false}},
            {"tinted, translucent and turned", false, {45, 36, 1.4, 0.9, 200, 0, kWhole}, {90, 250, 160, 77, false}},
            {"additive", false, {45, 36, 1.5, 1.5, 0, 0, kWhole}, {255, 200, 100, 180, true}},
            {"clipped to a box", false, {48, 40, 1.6, 1.6, 0, 0, {30, 22, 25, 19}}, kPlain},
            {"partly off the picture", false, {-4.5, 75.2, 1.9, 1.9, 0, 0, kWhole}, kPlain},
            {"solid opaque", true, {48, 40, 30, 20, 0, 0, kWhole}, {200, 100, 50, 255, false}},
            {"solid translucent", true, {40.4, 35.5, 50, 33, 0, 0, kWhole}, {150, 118, 70, 150, false}},
            {"solid additive and clipped", true, {48, 40, 70, 50, 0, 0, {10, 10, 40, 30}}, {60, 30, 200, 200, true}},
            {"solid turned", true, {48, 40, 40, 25, 15, 0, kWhole}, {20, 200, 90, 220, false}},
            // The translucent rim ends at the picture's last column, where four pixels at a
            // time would reach past the row.
            {"its rim at the right side", false, {74.7, 30.6, 1.1, 1.1, 0, 0, kWhole}, kPlain},
            {"mirrored, cut by the right side", false, {80.2, 44.4, -0.95, 0.95, 0, 0, kWhole}, kPlain},
    };
    return table;
}

class RasterizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        sheet = makeSheet();
        runs = std::make_unique<TexelRuns>(*sheet);
    }

    SoftwareRasterizer::Quad quadOf(const Case& c, bool withRuns) const {
        SoftwareRasterizer::Quad q =
                c.solid ? place(nullptr, nullptr, SDL_Rect{0, 0, 1, 1}, c.placement)
                        : place(sheet.get(), withRuns ? runs.get() : nullptr, kPigFrame, c.placement);
        q.r = c.look.r;
        q.g = c.look.g;
        q.bl = c.look.b;
        q.alpha = c.look.alpha;
        q.additive = c.look.additive;
        return q;
    }

    // The picture of the cases' quads, in order, over the background.
    Surface draw(const std::vector<const Case*>& drawn, bool reference, bool withRuns, unsigned int helpers) const {
        Surface target = makeSurface(kWidth, kHeight);
        paintBackground(target.get());
        SoftwareRasterizer rasterizer(helpers);
        rasterizer.setReferenceDrawing(reference);
        rasterizer.setPortableCode(portable);
        for (const Case* c : drawn) rasterizer.add(quadOf(*c, withRuns));
        rasterizer.flush(target.get());
        return target;
    }

    // The first pixel where two pictures differ, or an empty string.
    static std::string firstDifference(SDL_Surface* a, SDL_Surface* b) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (pixel(a, x, y) != pixel(b, x, y)) {
                    char text[96];
                    std::snprintf(text, sizeof text, "(%d, %d): %08x instead of %08x", x, y, pixel(a, x, y),
                                  pixel(b, x, y));
                    return text;
                }
        return "";
    }

    static size_t changedPixels(SDL_Surface* picture) {
        Surface background = makeSurface(kWidth, kHeight);
        paintBackground(background.get());
        size_t changed = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) changed += pixel(picture, x, y) != pixel(background.get(), x, y);
        return changed;
    }

    // The ways to draw the shortcuts: with the processor's widest code (AVX2 where it has it)
    // and with the portable code every machine runs.
    static constexpr bool kPortableOrNot[] = {false, true};

    Surface sheet;
    std::unique_ptr<TexelRuns> runs;
    bool portable = false;  // draw() with the portable code only
};

TEST_F(RasterizerTest, EveryShortcutDrawsTheReferencePixels) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Surface reference = draw({&c}, true, false, 0);
        // The case shows something, or comparing would prove nothing.
        EXPECT_GT(changedPixels(reference.get()), 20u);
        for (bool code : kPortableOrNot) {
            portable = code;
            SCOPED_TRACE(portable ? "portable code" : "widest code");
            for (unsigned int helpers : {0u, 2u}) {
                Surface withRuns = draw({&c}, false, true, helpers);
                EXPECT_EQ(firstDifference(withRuns.get(), reference.get()), "") << "with runs, helpers " << helpers;
                Surface withoutRuns = draw({&c}, false, false, helpers);
                EXPECT_EQ(firstDifference(withoutRuns.get(), reference.get()), "")
                        << "without runs, helpers " << helpers;
            }
        }
    }
}

TEST_F(RasterizerTest, StackedQuadsDrawTheReferencePixels) {
    std::vector<const Case*> all;
    for (const Case& c : cases()) all.push_back(&c);
    Surface reference = draw(all, true, false, 0);
    for (bool code : kPortableOrNot) {
        portable = code;
        Surface fast = draw(all, false, true, 3);
        EXPECT_EQ(firstDifference(fast.get(), reference.get()), "") << (portable ? "portable code" : "widest code");
    }
}

TEST_F(RasterizerTest, SpritesWalkingOnWholePixelsDrawTheReferencePixelsFrameAfterFrame) {
    // A sprite placed on whole pixels at a steady scale shows the same texel columns in every
    // frame: from its second frame on it is drawn from its texels resampled once. Each case
    // walks a pixel a frame beside a copy of itself it partly hides, over the background.
    for (bool code : kPortableOrNot) {
        SCOPED_TRACE(code ? "portable code" : "widest code");
        for (const Case& c : cases()) {
            SCOPED_TRACE(c.name);
            SoftwareRasterizer rasterizer(0);
            rasterizer.setPortableCode(code);
            for (int frame = 0; frame < 4; ++frame) {
                SCOPED_TRACE(frame);
                Case walked = c, beside = c;
                walked.placement.cx += frame;
                walked.placement.cy += frame % 2;
                beside.placement.cx -= 7;
                beside.placement.cy -= 3;
                const std::vector<const Case*> drawn{&beside, &walked};
                Surface picture = makeSurface(kWidth, kHeight);
                paintBackground(picture.get());
                for (const Case* d : drawn) rasterizer.add(quadOf(*d, true));
                rasterizer.flush(picture.get());
                portable = code;
                ASSERT_EQ(firstDifference(picture.get(), draw(drawn, true, false, 0).get()), "");
            }
        }
    }
}

TEST_F(RasterizerTest, ASpriteBackAfterItsResampledRowsWereLetGoDrawsTheReferencePixels) {
    // A sprite drawn long enough to be resampled, then thousands of pictures of the same frame
    // at a new scale each (each seen once, until too many are remembered and the old ones,
    // the first sprite's rows with them, are let go), then the first sprite again.
    const Case& walker = cases()[0];
    SoftwareRasterizer rasterizer(0);
    auto drawAndCompare = [&](const Case& c) {
        Surface picture = makeSurface(kWidth, kHeight);
        paintBackground(picture.get());
        rasterizer.add(quadOf(c, true));
        rasterizer.flush(picture.get());
        return firstDifference(picture.get(), draw({&c}, true, false, 0).get());
    };
    for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(drawAndCompare(walker), "") << frame;
    Case growing = walker;
    for (int frame = 0; frame < 5000; ++frame) {
        growing.placement.scaleX = growing.placement.scaleY = 0.5 + frame * 0.0002;
        Surface picture = makeSurface(kWidth, kHeight);
        rasterizer.add(quadOf(growing, true));
        rasterizer.flush(picture.get());
    }
    for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(drawAndCompare(walker), "") << frame;
}

TEST_F(RasterizerTest, ARowCoveredInItsMiddleDrawsBothEndsAsTheReference) {
    // A wide pig under an opaque bar across its middle, narrower or wider than the gaps the
    // drawing steps over, and under an opaque pig: its rows show both ends and hide the middle.
    const Case* under[] = {&cases()[1], &cases()[4], &cases()[9]};
    ASSERT_STREQ(under[0]->name, "magnified");
    ASSERT_STREQ(under[1]->name, "mirrored along x");
    ASSERT_STREQ(under[2]->name, "tinted");
    for (const Case* below : under) {
        for (int barWidth : {5, 16, 17, 24}) {
            SCOPED_TRACE(std::string(below->name) + ", bar " + std::to_string(barWidth));
            const double cx = below->placement.cx;
            const Case bar{
                    "bar", true, {cx, 40, static_cast<double>(barWidth), 60, 0, 0, kWhole}, {20, 90, 200, 255, false}};
            const Case pig{"pig", false, {cx + 4, 12, 1, 1, 0, 0, kWhole}, kPlain};
            Surface reference = draw({below, &bar, &pig}, true, false, 0);
            Surface background = makeSurface(kWidth, kHeight);
            paintBackground(background.get());
            // Both ends of the row through the bar's middle show the pig below.
            const int y = 36, leftEnd = static_cast<int>(cx) - barWidth / 2 - 3;
            const int rightEnd = static_cast<int>(cx) + barWidth / 2 + 3;
            EXPECT_NE(pixel(reference.get(), leftEnd, y), pixel(background.get(), leftEnd, y));
            EXPECT_NE(pixel(reference.get(), rightEnd, y), pixel(background.get(), rightEnd, y));
            EXPECT_EQ(pixel(reference.get(), static_cast<int>(cx), y), argb(255, 20, 90, 200));
            for (bool code : kPortableOrNot) {
                portable = code;
                SCOPED_TRACE(portable ? "portable code" : "widest code");
                for (unsigned int helpers : {0u, 2u}) {
                    Surface withRuns = draw({below, &bar, &pig}, false, true, helpers);
                    EXPECT_EQ(firstDifference(withRuns.get(), reference.get()), "") << "with runs, helpers " << helpers;
                    Surface withoutRuns = draw({below, &bar, &pig}, false, false, helpers);
                    EXPECT_EQ(firstDifference(withoutRuns.get(), reference.get()), "")
                            << "without runs, helpers " << helpers;
                }
            }
        }
    }
}

TEST_F(RasterizerTest, SolidQuadsShowTheirColourAtTheirOpacity) {
    const Case& opaque = cases()[15];
    const Case& translucent = cases()[16];
    ASSERT_STREQ(opaque.name, "solid opaque");
    ASSERT_STREQ(translucent.name, "solid translucent");
    Surface picture = draw({&opaque}, false, true, 0);
    EXPECT_EQ(pixel(picture.get(), 48, 40), argb(255, 200, 100, 50));
    picture = draw({&translucent}, false, true, 0);
    Surface background = makeSurface(kWidth, kHeight);
    paintBackground(background.get());
    const uint32_t under = pixel(background.get(), 40, 35), over = pixel(picture.get(), 40, 35);
    const double a = 150 / 255.0;
    const int source[3] = {150, 118, 70};
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = 16 - 8 * channel;
        const double expected = source[channel] * a + ((under >> shift) & 255) * (1 - a);
        EXPECT_NEAR(static_cast<double>((over >> shift) & 255), expected, 1.0) << "channel " << channel;
    }
}

TEST_F(RasterizerTest, AKeptPictureRedrawsOnlyTheBandsWhoseQuadsChanged) {
    const uint32_t clear = argb(255, 10, 20, 30);
    // A frame of three quads: one near the top, one near the bottom and one solid across.
    auto frame = [&](double bottomX, const TexelRuns* topRuns) {
        std::vector<SoftwareRasterizer::Quad> quads;
        quads.push_back(place(sheet.get(), topRuns, kPigFrame, {30, 12, 0.6, 0.6, 0, 0, kWhole}));
        quads.push_back(place(sheet.get(), runs.get(), kPigFrame, {bottomX, 66, 0.6, 0.6, 0, 0, kWhole}));
        SoftwareRasterizer::Quad bar = place(nullptr, nullptr, SDL_Rect{0, 0, 1, 1}, {48, 40, 96, 4, 0, 0, kWhole});
        bar.r = 200;
        bar.alpha = 100;
        quads.push_back(bar);
        return quads;
    };
    auto fresh = [&](const std::vector<SoftwareRasterizer::Quad>& quads) {
        Surface picture = makeSurface(kWidth, kHeight);
        SoftwareRasterizer rasterizer(0);
        rasterizer.clearOnFlush(clear);
        for (const SoftwareRasterizer::Quad& q : quads) rasterizer.add(q);
        rasterizer.flush(picture.get());
        return picture;
    };
    auto rowsDrawn = [](const SoftwareRasterizer& r) {
        int rows = 0;
        for (const SDL_Rect& rect : r.getRedrawn()) rows += rect.h;
        return rows;
    };

    Surface kept = makeSurface(kWidth, kHeight);
    paintBackground(kept.get());  // whatever the surface held before is cleared away
    SoftwareRasterizer rasterizer(2);
    rasterizer.setKeepPicture(true);
    auto drawKept = [&](const std::vector<SoftwareRasterizer::Quad>& quads) {
        rasterizer.clearOnFlush(clear);
        for (const SoftwareRasterizer::Quad& q : quads) rasterizer.add(q);
        rasterizer.flush(kept.get());
    };

    drawKept(frame(40, runs.get()));
    EXPECT_EQ(rowsDrawn(rasterizer), kHeight);
    EXPECT_EQ(firstDifference(kept.get(), fresh(frame(40, runs.get())).get()), "");

    // The bottom quad moves: only the bottom bands are drawn, where it was and where it is.
    drawKept(frame(60, runs.get()));
    EXPECT_GT(rowsDrawn(rasterizer), 0);
    EXPECT_LT(rowsDrawn(rasterizer), kHeight);
    for (const SDL_Rect& rect : rasterizer.getRedrawn()) EXPECT_GT(rect.y + rect.h, 50);
    EXPECT_EQ(firstDifference(kept.get(), fresh(frame(60, runs.get())).get()), "");

    // Nothing changed: nothing is drawn. After invalidate() all of it is.
    drawKept(frame(60, runs.get()));
    EXPECT_EQ(rowsDrawn(rasterizer), 0);
    rasterizer.invalidate();
    drawKept(frame(60, runs.get()));
    EXPECT_EQ(rowsDrawn(rasterizer), kHeight);

    // A texture without runs may have changed behind the same pointer: its bands are drawn.
    drawKept(frame(60, nullptr));
    drawKept(frame(60, nullptr));
    EXPECT_GT(rowsDrawn(rasterizer), 0);
    EXPECT_LT(rowsDrawn(rasterizer), kHeight);
    for (const SDL_Rect& rect : rasterizer.getRedrawn()) EXPECT_LT(rect.y, 30);
    EXPECT_EQ(firstDifference(kept.get(), fresh(frame(60, nullptr)).get()), "");
}

TEST_F(RasterizerTest, ACrowdHidingItselfDrawsTheReferencePixelsFrameAfterFrame) {
    const uint32_t clear = argb(255, 40, 60, 20);
    // Opaque pigs at many scales, mirrored or not, most of them overlapping, with tinted,
    // translucent, turned and solid quads among them; every frame some move by a fraction
    // of a pixel or more, some leave and some arrive, and an opaque bar covers part of them.
    struct Member {
        double x, y, scale;
        bool mirrored;
        int look;  // 0..5 plain (5: the sheet's other frame), 6 tinted, 7 translucent, 8 turned, 9 solid
    };
    std::mt19937 random(11);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    std::vector<Member> crowd;
    auto arrive = [&](std::vector<Member>& members) {
        members.push_back(Member{uniform(-10, kWidth + 10), uniform(-10, kHeight + 10), uniform(0.4, 1.6),
                                 random() % 3 == 0, static_cast<int>(random() % 10)});
    };
    for (int i = 0; i < 40; ++i) arrive(crowd);
    auto quadsOf = [&](const std::vector<Member>& members, bool withRuns) {
        std::vector<SoftwareRasterizer::Quad> quads;
        SoftwareRasterizer::Quad ground =
                place(sheet.get(), withRuns ? runs.get() : nullptr, SDL_Rect{2, 2, 40, 30},
                      {kWidth / 2.0, kHeight / 2.0, kWidth / 40.0, kHeight / 30.0, 0, 0, kWhole});
        quads.push_back(ground);
        for (const Member& m : members) {
            const double sx = m.mirrored ? -m.scale : m.scale;
            SoftwareRasterizer::Quad q;
            if (m.look == 9) {
                q = place(nullptr, nullptr, SDL_Rect{0, 0, 1, 1}, {m.x, m.y, 12 * m.scale, 7 * m.scale, 0, 0, kWhole});
                q.r = 30;
                q.g = 200;
                q.bl = 90;
            } else {
                q = place(sheet.get(), withRuns ? runs.get() : nullptr, m.look == 5 ? kOtherFrame : kPigFrame,
                          {m.x, m.y, sx, m.scale, m.look == 8 ? 25.0 : 0.0, 0, kWhole});
            }
            if (m.look == 6) {
                q.r = 180;
                q.g = 90;
            }
            if (m.look == 7) q.alpha = 140;
            quads.push_back(q);
        }
        SoftwareRasterizer::Quad bar = place(nullptr, nullptr, SDL_Rect{0, 0, 1, 1}, {48, 70, 96, 9, 0, 0, kWhole});
        quads.push_back(bar);
        return quads;
    };
    auto reference = [&](const std::vector<Member>& members) {
        Surface picture = makeSurface(kWidth, kHeight);
        SoftwareRasterizer rasterizer(0);
        rasterizer.setReferenceDrawing(true);
        rasterizer.clearOnFlush(clear);
        for (const SoftwareRasterizer::Quad& q : quadsOf(members, false)) rasterizer.add(q);
        rasterizer.flush(picture.get());
        return picture;
    };

    for (const auto& [helpers, code] : {std::pair{0u, false}, std::pair{2u, false}, std::pair{2u, true}}) {
        SCOPED_TRACE(std::to_string(helpers) + (code ? " helpers, portable code" : " helpers, widest code"));
        Surface kept = makeSurface(kWidth, kHeight);
        SoftwareRasterizer rasterizer(helpers);
        rasterizer.setKeepPicture(true);
        rasterizer.setPortableCode(code);
        std::vector<Member> members = crowd;
        for (int frame = 0; frame < 24; ++frame) {
            SCOPED_TRACE(frame);
            rasterizer.clearOnFlush(clear);
            for (const SoftwareRasterizer::Quad& q : quadsOf(members, true)) rasterizer.add(q);
            rasterizer.flush(kept.get());
            ASSERT_EQ(firstDifference(kept.get(), reference(members).get()), "");
            // Next frame: a few move (some by less than a pixel), one leaves, one arrives
            // in the middle of the order; now and then nothing changes at all.
            if (frame % 5 == 4) continue;
            for (Member& m : members)
                if (random() % 4 == 0) {
                    m.x += uniform(-3, 3);
                    m.y += uniform(-0.4, 0.4);
                    // A plain one now and then shows the other frame, as walking pigs do.
                    if (m.look == 0 || m.look == 5) m.look = 5 - m.look;
                }
            members.erase(members.begin() + static_cast<long>(random() % members.size()));
            arrive(members);
            std::rotate(members.begin() + static_cast<long>(random() % members.size()), members.end() - 1,
                        members.end());
        }
    }
}

TEST(TexelRunsTest, RowsSplitIntoOpaqueAndTranslucentRunsWithoutTheTransparentTexels) {
    Surface surface = makeSurface(10, 3);
    SDL_FillRect(surface.get(), nullptr, 0);
    // Row 0: clear, opaque x2, translucent, clear, opaque (up to the edge of the row).
    const uint32_t row0[10] = {0, argb(255, 1, 2, 3), argb(255, 4, 5, 6), argb(40, 9, 9, 9), 0, 0,
                               0, argb(255, 7, 7, 7), argb(255, 7, 7, 7), argb(255, 7, 7, 7)};
    for (int x = 0; x < 10; ++x) pixel(surface.get(), x, 0) = row0[x];
    // Row 1 stays clear; row 2 is translucent throughout (alpha 1 is still visible).
    for (int x = 0; x < 10; ++x) pixel(surface.get(), x, 2) = argb(1 + x, 0, 0, 0);
    TexelRuns runs(*surface);
    ASSERT_EQ(runs.getHeight(), 3);
    struct Expected {
        int begin, end;
        bool opaque;
    };
    const std::vector<std::vector<Expected>> rows = {
            {{1, 3, true}, {3, 4, false}, {7, 10, true}}, {}, {{0, 10, false}}};
    for (int y = 0; y < 3; ++y) {
        SCOPED_TRACE(y);
        ASSERT_EQ(static_cast<size_t>(runs.rowEnd(y) - runs.rowBegin(y)), rows[static_cast<size_t>(y)].size());
        for (size_t i = 0; i < rows[static_cast<size_t>(y)].size(); ++i) {
            const TexelRuns::Run& run = runs.rowBegin(y)[i];
            const Expected& want = rows[static_cast<size_t>(y)][i];
            EXPECT_EQ(run.begin, want.begin);
            EXPECT_EQ(run.end, want.end);
            EXPECT_EQ(run.opaque, want.opaque);
        }
    }
    EXPECT_EQ(runs.getRunCount(), 4u);
}

}  // namespace
