// The generator's building blocks: recolouring without fringes, the night shade, sheet
// packing and the plist it writes.

#include "apps/artgen/Canvas.h"
#include "apps/artgen/PixelOps.h"
#include "apps/artgen/Plist.h"
#include "apps/artgen/SpriteSheet.h"
#include "tests/content/PlistReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

using artgen::Canvas;

// Un-premultiplied channels of a pixel, 0..255.
struct Rgba {
    double r, g, b, a;
};
// The pixel holds alpha in its top byte, then red, green and blue already multiplied by alpha.
// Dividing by a/255 undoes that: 0x80400000 has red 64 at alpha 128, giving 127.5. Full
// transparency returns early to avoid dividing by zero.
Rgba straight(unsigned p) {
    const double a = p >> 24;
    if (a == 0) return {0, 0, 0, 0};
    return {((p >> 16) & 0xff) * 255.0 / a, ((p >> 8) & 0xff) * 255.0 / a, (p & 0xff) * 255.0 / a, a};
}

// A pink disc with soft, anti-aliased edges, like an emoji's outline.
Canvas softDisc() {
    // Centre 16 minus radius 12.5 puts the top of the disc at 3.5, so pixel (16, 3) is about half
    // covered, while (0, 0) stays empty. The tests below rely on both.
    Canvas c(32, 32);
    artgen::ellipsePath(c.cr(), 16, 16, 12.5, 12.5);
    artgen::setColour(c.cr(), 0xf5a0b4);
    cairo_fill(c.cr());
    return c;
}

TEST(Recolour, TurnsTheHueAndKeepsAlphaAndEdgeLightness) {
    Canvas c = softDisc();
    const unsigned edgeBefore = c.pixel(16, 3);  // half-covered edge pixel
    // These bounds prove that the sampled pixel really is partly covered; on a solid or empty
    // pixel the edge checks below would show nothing.
    ASSERT_GT(edgeBefore >> 24, 10u);
    ASSERT_LT(edgeBefore >> 24, 250u);
    const double pinkHue = artgen::rgbToHsl(0xf5 / 255.0, 0xa0 / 255.0, 0xb4 / 255.0).h;
    // Pink sits near 346 degrees on the colour wheel, so 120 further wraps round to about 106, a
    // green.
    artgen::recolour(c, {pinkHue + 120, 1.0, 0.0}, pinkHue);  // a third of the way round: green
    const Rgba centre = straight(c.pixel(16, 16));
    EXPECT_GT(centre.g, centre.r + 40) << "the hue did not turn";
    EXPECT_GT(centre.g, centre.b + 40);
    // Undoing the premultiplication magnifies rounding: at alpha 128 one stored step is about two
    // levels here, which the tolerance of 12 below has to absorb.
    const Rgba edge = straight(c.pixel(16, 3));
    EXPECT_EQ(unsigned(edge.a), edgeBefore >> 24) << "alpha changed";
    // The edge keeps the centre's colour instead of a darkened fringe.
    EXPECT_NEAR(edge.g, centre.g, 12);
    EXPECT_NEAR(edge.r, centre.r, 12);
}

TEST(Recolour, LightnessPushesTowardsBlackOrWhite) {
    struct Case {
        double light;
        double minL, maxL;
    };
    // The disc's own lightness is (245 + 160) / 2 / 255, about 0.79, so a shift of 0 must stay
    // between 0.7 and 0.85, while the other two cases must end near black and near white.
    for (const Case& k : {Case{-0.8, 0.0, 0.25}, Case{0.0, 0.7, 0.85}, Case{0.8, 0.93, 1.0}}) {
        Canvas c = softDisc();
        artgen::recolour(c, {-1, 1.0, k.light}, 0);
        const Rgba p = straight(c.pixel(16, 16));
        const double l = artgen::rgbToHsl(p.r / 255, p.g / 255, p.b / 255).l;
        EXPECT_GE(l, k.minL) << "light " << k.light;
        EXPECT_LE(l, k.maxL) << "light " << k.light;
    }
}

TEST(Recolour, HslRoundTrips) {
    // The grey has equal channels and so no hue of its own, which is the special case of the
    // conversion; the others cover pure and mixed colours.
    for (unsigned rgb : {0xff0000u, 0x00ff00u, 0x0000ffu, 0x808080u, 0xf5a0b4u, 0x123456u}) {
        const double r = ((rgb >> 16) & 0xff) / 255.0, g = ((rgb >> 8) & 0xff) / 255.0, b = (rgb & 0xff) / 255.0;
        double r2, g2, b2;
        artgen::hslToRgb(artgen::rgbToHsl(r, g, b), r2, g2, b2);
        EXPECT_NEAR(r, r2, 1e-9) << std::hex << rgb;
        EXPECT_NEAR(g, g2, 1e-9) << std::hex << rgb;
        EXPECT_NEAR(b, b2, 1e-9) << std::hex << rgb;
    }
}

TEST(NightShade, DarkensAndBluesButKeepsTransparency) {
    Canvas c = softDisc();
    const auto day = artgen::colourStats(c);
    const unsigned cornerBefore = c.pixel(0, 0);
    artgen::nightShade(c);
    const auto night = artgen::colourStats(c);
    EXPECT_LT(night.r + night.g + night.b, (day.r + day.g + day.b) * 0.7);
    // Darkening lowers blue as well, so the test compares blue's share of the total instead of its
    // amount.
    EXPECT_GT(night.b / (night.r + night.g + night.b), day.b / (day.r + day.g + day.b));
    EXPECT_EQ(c.pixel(0, 0), cornerBefore) << "transparent pixels must stay transparent";
    EXPECT_DOUBLE_EQ(night.coverage, day.coverage);
}

TEST(SpriteSheet, PacksFramesWithoutOverlapInsideTheTexture) {
    artgen::SpriteSheet sheet;
    const int sizes[][2] = {{128, 128}, {64, 30}, {200, 90}, {128, 128}, {17, 250}, {300, 40}, {90, 90}};
    int i = 0;
    for (const auto& s : sizes) sheet.add("f" + std::to_string(i++) + ".png", Canvas(s[0], s[1]));
    int w = 0, h = 0;
    // The result must keep the order in which frames were added, since placed[a] is compared with
    // sizes[a] below.
    const auto placed = sheet.pack(400, w, h);
    ASSERT_EQ(placed.size(), 7u);
    EXPECT_LE(w, 400);
    for (size_t a = 0; a < placed.size(); ++a) {
        const auto& p = placed[a];
        EXPECT_EQ(p.width, sizes[a][0]);
        EXPECT_EQ(p.height, sizes[a][1]);
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.width <= w && p.y + p.height <= h) << p.name;
        for (size_t b = a + 1; b < placed.size(); ++b) {
            const auto& q = placed[b];
            // Two rectangles are disjoint when one ends at or before the start of the other on
            // either axis. Touching edges count as apart.
            const bool apart =
                    p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y || q.y + q.height <= p.y;
            EXPECT_TRUE(apart) << p.name << " overlaps " << q.name;
        }
    }
}

TEST(SpriteSheet, RefusesDuplicateAndOversizedFrames) {
    artgen::SpriteSheet sheet;
    sheet.add("a.png", Canvas(8, 8));
    EXPECT_THROW(sheet.add("a.png", Canvas(8, 8)), std::runtime_error);
    sheet.add("wide.png", Canvas(600, 8));
    int w = 0, h = 0;
    // The wide frame is accepted by add and refused only here, where the width limit of 512 is
    // given.
    EXPECT_THROW(sheet.pack(512, w, h), std::runtime_error);
}

TEST(SpriteSheet, WritesAPlistThatReadsBackWithEveryFrame) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("artgen-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    artgen::SpriteSheet sheet;
    for (int f = 0; f < 5; ++f) {
        // Widths run from 40 to 44, so each frame can be told from the others by its width;
        // thing_3.png must read back as 43.
        Canvas c(40 + f, 30);
        artgen::setColour(c.cr(), 0x336699);
        cairo_paint(c.cr());
        sheet.add("thing_" + std::to_string(f) + ".png", std::move(c));
    }
    sheet.write(dir.string(), "things", 128);
    std::string error;
    auto info = contenttest::readSheet((dir / "things.plist").string(), error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->textureFile, "things.png");
    ASSERT_EQ(info->frames.size(), 5u);
    EXPECT_EQ(info->frames["thing_3.png"].w, 43);
    cairo_surface_t* png = cairo_image_surface_create_from_png((dir / "things.png").c_str());
    EXPECT_EQ(cairo_image_surface_get_width(png), info->width);
    EXPECT_EQ(cairo_image_surface_get_height(png), info->height);
    cairo_surface_destroy(png);
    std::filesystem::remove_all(dir);
}

TEST(PlistReader, RejectsMalformedRectangles) {
    // In turn: no input at all, a missing height (3 conversions), single outer braces (none), and
    // a missing last brace (4 conversions).
    for (const char* bad : {"", "{{1,2},{3}}", "{1,2,3,4}", "{{1,2},{3,4}"}) {
        EXPECT_FALSE(contenttest::parseRect(bad)) << bad;
    }
    const auto r = contenttest::parseRect("{{1,2},{30,40}}");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->x + r->y + r->w + r->h, 73);
}

}  // namespace
