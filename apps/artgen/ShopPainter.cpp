#include "apps/artgen/Painters.h"

#include "apps/artgen/Fonts.h"
#include "apps/artgen/PixelOps.h"

#include <stdexcept>

namespace artgen {

namespace {

constexpr int kItemSize = 128;

// One feed rank's picture: an emoji, an optional recolouring and a second emoji beside it.
struct FeedLook {
    char32_t emoji;
    Recolour colour;  // hue < 0 and sat 1, light 0 keeps the emoji's own colours
    char32_t extra;   // 0 for none; drawn small at the lower right
};
constexpr Recolour kOwn{-1, 1.0, 0.0};
constexpr Recolour kGolden{48, 3.0, -0.1};

// Rows: feeds 0..10 (grain, seaweed, vegetables, drinks, potatoes, eggs, fish, fruit,
// mushrooms, cheese, meat); columns: ranks 0..3. Rank 3 is the legendary one and sparkles.
const FeedLook kFeeds[kFeedKinds][kFeedRanks] = {
        {{0x1F33E, kOwn, 0}, {0x1F33D, kOwn, 0}, {0x1F35A, kOwn, 0}, {0x1F35A, kOwn, 0x1F31F}},
        {{0x1F347, {120, 1.2, 0.05}, 0}, {0x1F33F, kOwn, 0}, {0x1F359, kOwn, 0}, {0x1F33F, {40, 1.0, -0.2}, 0x1F335}},
        {{0x1F96C, kOwn, 0}, {0x1F955, kOwn, 0}, {0x1F966, kOwn, 0}, {0x1F346, kOwn, 0x2728}},
        {{0x1F37A, kOwn, 0}, {0x1F376, kOwn, 0}, {0x1F943, kOwn, 0}, {0x1F377, kOwn, 0x2728}},
        {{0x1F954, kOwn, 0}, {0x1F954, {40, 0.3, 0.3}, 0}, {0x1F360, kOwn, 0}, {0x1F954, kGolden, 0x2728}},
        {{0x1F95A, {30, 0.6, -0.1}, 0},
         {0x1F95A, kOwn, 0},
         {0x1F95A, {100, 0.8, -0.2}, 0x1F40A},
         {0x1F95A, {280, 1.5, -0.1}, 0x1F985}},
        {{0x1F41F, kOwn, 0}, {0x1F363, kOwn, 0}, {0x1F41F, {220, 1.6, -0.3}, 0}, {0x1F988, kOwn, 0x2728}},
        {{0x1F34C, kOwn, 0}, {0x1F348, kOwn, 0}, {0x1F965, {70, 1.2, 0.0}, 0}, {0x1F34E, kOwn, 0x2728}},
        {{0x1F344, {25, 0.5, -0.3}, 0},
         {0x1F344, {35, 0.4, 0.0}, 0},
         {0x1F344, {40, 0.05, 0.35}, 0},
         {0x1F344, kOwn, 0x2B50}},
        {{0x1F9C0, kOwn, 0}, {0x1F9C0, {200, 0.6, 0.1}, 0}, {0x1F9C0, {35, 1.4, -0.1}, 0}, {0x2601, kOwn, 0x1F9C0}},
        {{0x1F357, kOwn, 0}, {0x1F969, kOwn, 0}, {0x1F356, kOwn, 0x1F43B}, {0x1F356, kOwn, 0x1F409}},
};

Canvas framedIcon(const Canvas& picture, double scale) {
    Canvas out(kItemSize, kItemSize);
    cairo_t* cr = out.cr();
    cairo_save(cr);
    cairo_translate(cr, (kItemSize - picture.width() * scale) / 2, (kItemSize - picture.height() * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    return out;
}

}  // namespace

Canvas paintFeedItem(int feed, int rank) {
    if (feed < 0 || feed >= kFeedKinds || rank < 0 || rank >= kFeedRanks) {
        throw std::out_of_range("no feed " + std::to_string(feed) + " rank " + std::to_string(rank));
    }
    const FeedLook& look = kFeeds[feed][rank];
    Canvas food(kItemSize, kItemSize);
    drawEmoji(food.cr(), look.emoji, 64, 64, 100);
    if (look.colour.hue >= 0 || look.colour.light != 0) {
        // Recolour as if the emoji's own hue were 0: the target hue then is where it lands.
        const unsigned c = dominantColour(food);
        const double hue = rgbToHsl(((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0).h;
        recolour(food, look.colour, hue);
    }
    Canvas out(kItemSize, kItemSize);
    if (rank == 3) {
        // The legendary rank glows.
        cairo_pattern_t* g = cairo_pattern_create_radial(64, 64, 10, 64, 64, 64);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.92, 0.5, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.92, 0.5, 0);
        cairo_set_source(out.cr(), g);
        cairo_paint(out.cr());
        cairo_pattern_destroy(g);
    }
    out.paint(food);
    if (look.extra) drawEmoji(out.cr(), look.extra, 100, 100, 44);
    return out;
}

Canvas paintShopPigHouse(int rank) { return framedIcon(paintPigHouse(rank, false, false), 0.45); }

Canvas paintShopDogHouse(int rank) {
    if (rank < 0 || rank >= kDogHouseRanks) throw std::out_of_range("no dog-house rank " + std::to_string(rank));
    // The kennel by day, with a finer roof colour at every rank and sparkles at the top two.
    static const Recolour kRoof[kDogHouseRanks] = {
            {30, 0.3, -0.1}, {-1, 1.0, 0.0}, {210, 1.0, -0.1}, {45, 1.5, 0.1}, {280, 1.2, 0.0}};
    Canvas house = paintDogHouse(false, 0);
    if (rank != 1) {
        const unsigned c = 0xd84315;
        recolour(house, kRoof[rank],
                 rgbToHsl(((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0).h);
    }
    Canvas out = framedIcon(house, 0.6);
    if (rank >= 3) {
        drawEmoji(out.cr(), 0x2728, 22, 24, 30);
        drawEmoji(out.cr(), rank == 4 ? 0x1F451 : 0x2728, 106, 22, 30);
    }
    return out;
}

Canvas paintBone() {
    Canvas out(kItemSize, kItemSize);
    drawEmoji(out.cr(), 0x1F9B4, 64, 64, 104, -20);
    return out;
}

}  // namespace artgen
