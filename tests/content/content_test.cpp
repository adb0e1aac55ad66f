// Checks the generated content against every picture name the game builds from its patterns:
// files exist under the game's search paths, sheets hold their frames, and the pictures say
// what they should (distinct pig kinds, darker and bluer nights, shining lucky pigs).

#include "apps/artgen/Canvas.h"
#include "apps/artgen/PixelOps.h"
#include "tests/content/PlistReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using artgen::Canvas;
using contenttest::Rect;
using contenttest::SheetInfo;

const std::string kRoot = PIGFARM_CONTENT_DIR;

// The game's file search order below the content root ("res" itself first).
const std::vector<std::string> kSearchPaths = {
        "",
        "img",
        "img/common",
        "img/enemy",
        "img/enemylist",
        "img/kouhai",
        "img/main",
        "img/main/food",
        "img/main/foodshop",
        "img/main/pighouse",
        "img/main/porkhouse",
        "img/main/master",
        "img/menu",
        "img/pig",
        "img/piglist",
        "img/pigsns",
        "img/shop",
        "img/shop/shopitem",
        "img/status",
};

// Full path of a file as the game would find it, or "" when no search path holds it.
std::string findContent(const std::string& name) {
    // The first folder that holds the file wins, so the order of the list decides between files of
    // the same name. The empty entry adds no slash of its own, giving root/name. The name may
    // carry a folder itself, as in "food/ui_fooditem_000_000.png".
    for (const std::string& dir : kSearchPaths) {
        const std::string path = kRoot + (dir.empty() ? "" : "/" + dir) + "/" + name;
        if (std::filesystem::is_regular_file(path)) return path;
    }
    return "";
}

// printf ignores surplus arguments, so one call serves patterns with two numbers, one or none. A
// pattern may hold at most two conversions, both for int, and a result longer than 127 characters
// would be cut.
std::string fill(const std::string& pattern, int a, int b = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern.c_str(), a, b);
    return buf;
}

// A name pattern with the ranges of its numbers (second range unused for one-number patterns).
struct NamePattern {
    const char* pattern = "";  // constant tables of plain strings: no string objects at static set-up
    // Both ends of a range are included. The default 0..0 still runs once, so a pattern that
    // leaves out the second range gives each name exactly once.
    int firstA = 0, lastA = 0;
    int firstB = 0, lastB = 0;
};

// The second number changes fastest: "pighouse%02d_%02d.png" with 0..5 and 0..1 gives 12 names,
// from pighouse00_00.png and pighouse00_01.png up to pighouse05_01.png.
std::vector<std::string> expand(const NamePattern& p) {
    std::vector<std::string> names;
    for (int a = p.firstA; a <= p.lastA; ++a) {
        for (int b = p.firstB; b <= p.lastB; ++b) names.push_back(fill(p.pattern, a, b));
    }
    return names;
}

// Single pictures the game opens by file name.
const std::vector<NamePattern> kImages = {
        {"pigicon_%03d.png", 0, 49},
        {"pigsnsicon_%03d.png", 0, 49},
        {"enemyicon_%03d.png", 0, 3},
        {"bg_%03d.png", 0, 1},
        {"bg_%03d_danger.png", 0, 1},
        {"fence%02d.png", 0, 1},
        {"truck%02d.png", 0, 1},
        {"porkhouse%02d.png", 0, 1},
        {"pighouse%02d_%02d.png", 0, 5, 0, 1},
        {"pighouse%02d_%02ds.png", 0, 5, 0, 1},
        {"pighouseshade%02d_%02d.png", 0, 5, 0, 1},
        {"tutorial_master%02d.png", 0, 4},
        {"kouhai_word00_%d.png", 0, 1},
        {"kouhai_word00_%d_eng.png", 0, 1},
        {"foodground000.png", 0, 0},
        {"balloon000.png", 0, 0},
        {"tutorial_arrow.png", 0, 0},
        {"ui_tile.png", 0, 0},
        {"splash.png", 0, 0},
        // Shop and popup pictures.
        {"ui_fooditem_%03d_%03d.png", 0, 10, 0, 3},
        {"ui_pighouse_%03d.png", 0, 5},
        {"ui_doghouse_%03d.png", 0, 4},
        {"bone_003.png", 0, 0},
        // The status screen's switches, on (00) and off (01), unlit and lit.
        {"ui_pushbutton%02d_%d.png", 0, 1, 0, 1},
        {"ui_pushbutton%02d_%d_eng.png", 0, 1, 0, 1},
        // The shop screen.
        {"ui_shoprow%02d.png", 0, 1},
        {"ui_shopitembg.png", 0, 0},
        {"ui_shopframe%02d.png", 0, 1},
        {"ui_shoplock.png", 0, 0},
        {"ui_shopclosed.png", 0, 0},
        {"ui_shopstar%02d.png", 0, 1},
        // The mating screen and the album.
        {"ui_kouhaibg.png", 0, 0},
        {"ui_kouhai_osu.png", 0, 0},
        {"ui_kouhai_heart.png", 0, 0},
        {"ui_kouhai_spot.png", 0, 0},
        {"ui_kouhai_bonusplate.png", 0, 0},
        {"ui_piglisthead.png", 0, 0},
        {"ui_piglistbg.png", 0, 0},
};

// Sprite sheets the splash loads, with the frames the game takes from each.
struct SheetPattern {
    // Only the first range is used for sheets; the loop over them passes a single number to fill.
    NamePattern sheet;              // sheet base names (".plist" is added)
    const char* framePattern = "";  // filled with (sheet number, frame number), or the frame alone
                                    // when the sheet's name has no number
    int firstFrame = 0, lastFrame = 0;
};
// Sheet 12 and frame 3 of the first row give pig_012_03.png, while frame 3 of "coin" gives
// coin_03.png. The two event_cutin sheets share one run of frame numbers, 0 to 2 in the first and
// 3 to 5 in the second, hence their separate rows.
const std::vector<SheetPattern> kSheets = {
        {{"pig%03d", 0, 49}, "pig_%03d_%02d.png", 0, 7},
        {{"enemy%02d", 0, 3}, "enemy%02d_%02d.png", 0, 4},
        {{"dogatk", 0, 0}, "dogatk%02d.png", 0, 1},
        {{"coin", 0, 0}, "coin_%02d.png", 0, 3},
        {{"dash", 0, 0}, "dash%03d.png", 0, 4},
        {{"master00", 0, 0}, "master00_%02d.png", 0, 4},
        {{"event_cutin01", 0, 0}, "ui_fever_effect%02d.png", 0, 2},
        {{"event_cutin02", 0, 0}, "ui_fever_effect%02d.png", 3, 5},
        {{"bg_dog00", 0, 0}, "bg_dog00_%02d.png", 0, 2},
        {{"bg_dog01", 0, 0}, "bg_dog01_%02d.png", 0, 2},
};

// Cairo reports a failed load through the surface's status and not with a null pointer, and even
// that surface has to be destroyed. An empty path, which is what findContent returns for a missing
// file, ends in the throw as well. Painting onto a new Canvas brings the picture into the form the
// pixel helpers read, whatever the PNG's own format.
Canvas loadPng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        throw std::runtime_error("not a PNG: " + path);
    }
    Canvas c(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    cairo_set_source_surface(c.cr(), s, 0, 0);
    cairo_paint(c.cr());
    cairo_surface_destroy(s);
    return c;
}

// Drawing the texture shifted by minus the rectangle's corner brings that corner to (0, 0), and
// the canvas size cuts off the rest. A frame at (130, 2) is drawn with the texture at (-130, -2).
Canvas crop(const Canvas& texture, const Rect& r) {
    Canvas c(r.w, r.h);
    c.paint(texture, -r.x, -r.y);
    return c;
}

// Loads sheets once for all checks.
struct Sheet {
    SheetInfo info;
    std::shared_ptr<Canvas> texture;
};
// The cache lasts for the whole test run, and std::map does not move its entries when others are
// added, so a returned reference stays valid across later calls. A sheet that fails to load throws
// before it is stored, so the next call tries again.
const Sheet& sheet(const std::string& name) {
    static std::map<std::string, Sheet> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    Sheet s;
    const std::string path = findContent(name + ".plist");
    if (path.empty()) throw std::runtime_error("no sheet " + name + ".plist");
    std::string error;
    auto info = contenttest::readSheet(path, error);
    if (!info) throw std::runtime_error(error);
    s.info = *info;
    // The texture is looked for beside the plist, not through the search paths, so the pair must
    // lie in the same folder.
    s.texture =
            std::make_shared<Canvas>(loadPng((std::filesystem::path(path).parent_path() / info->textureFile).string()));
    return cache.emplace(name, std::move(s)).first->second;
}

// Throws for an unknown frame, which ends the calling test with the sheet and frame named.
Canvas frameOf(const std::string& sheetName, const std::string& frameName) {
    const Sheet& s = sheet(sheetName);
    auto it = s.info.frames.find(frameName);
    if (it == s.info.frames.end()) throw std::runtime_error(sheetName + " has no frame " + frameName);
    return crop(*s.texture, it->second);
}

// Mean absolute difference of premultiplied channels, 0..1.
double difference(const Canvas& a, const Canvas& b) {
    // Pictures of different sizes count as wholly different. That satisfies checks for a least
    // difference and fails the mirror check, which sets an upper limit.
    if (a.width() != b.width() || a.height() != b.height()) return 1.0;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const unsigned p = a.pixel(x, y), q = b.pixel(x, y);
            // Steps through all four bytes, alpha included, so a changed outline counts too. The
            // casts to int matter because an unsigned subtraction would wrap round instead of
            // going negative.
            for (int shift = 0; shift < 32; shift += 8) {
                sum += std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff));
            }
        }
    }
    // The mean runs over the whole frame, empty surroundings included, so thresholds look small.
    // In a 100 by 100 frame where 1000 pixels differ by 51 in every channel, the result is 0.2 *
    // 0.1 = 0.02, just the limit used between pig kinds.
    return sum / (255.0 * 4 * a.width() * a.height());
}

// Share of pixels that show anything at all (soft shadows count too).
double visibleShare(const Canvas& c) {
    long n = 0;
    for (int y = 0; y < c.height(); ++y) {
        // The comparison adds 0 or 1 per pixel. Alpha must exceed 16 of 255, about 6 percent, so
        // barely tinted pixels do not count.
        for (int x = 0; x < c.width(); ++x) n += (c.pixel(x, y) >> 24) > 16;
    }
    return double(n) / (double(c.width()) * c.height());
}

// These are the Rec. 709 weights. They add up to 1, so a grey with 0.5 in each channel has
// luminance 0.5.
double luminance(const artgen::ColourStats& s) { return 0.2126 * s.r + 0.7152 * s.g + 0.0722 * s.b; }
// A neutral grey gives one third. The tiny addend keeps an all-black picture from dividing zero by
// zero and makes its share 0.
double blueShare(const artgen::ColourStats& s) { return s.b / (s.r + s.g + s.b + 1e-9); }

// ---------------------------------------------------------------------------------------

TEST(Content, EveryNamedImageExistsAndIsAPicture) {
    for (const NamePattern& p : kImages) {
        for (const std::string& name : expand(p)) {
            const std::string path = findContent(name);
            // A missing file stops the test here, since there is nothing to load; a blank picture
            // is only noted, and the loop goes on.
            ASSERT_FALSE(path.empty()) << name << " is missing from the content";
            const Canvas c = loadPng(path);
            EXPECT_GT(visibleShare(c), 0.01) << name << " is blank";
        }
    }
}

TEST(Content, EverySheetHoldsItsFramesInsideItsTexture) {
    for (const SheetPattern& sp : kSheets) {
        for (int n = sp.sheet.firstA; n <= sp.sheet.lastA; ++n) {
            const std::string name = fill(sp.sheet.pattern, n);
            const Sheet& s = sheet(name);
            // The frame rectangles below are checked against the size the plist states, so that
            // size must first be shown to match the real texture.
            EXPECT_EQ(s.texture->width(), s.info.width) << name;
            EXPECT_EQ(s.texture->height(), s.info.height) << name;
            // A sheet without a number in its name takes the frame number alone. Passing both
            // numbers to "coin_%02d.png" would print the sheet number, 0, for every frame.
            const bool numbered = std::strchr(sp.sheet.pattern, '%') != nullptr;
            for (int f = sp.firstFrame; f <= sp.lastFrame; ++f) {
                const std::string frame = numbered ? fill(sp.framePattern, n, f) : fill(sp.framePattern, f);
                auto it = s.info.frames.find(frame);
                // This has to stop the test, because the next line dereferences the iterator.
                ASSERT_NE(it, s.info.frames.end()) << name << " lacks " << frame;
                const Rect& r = it->second;
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= s.info.width && r.y + r.h <= s.info.height)
                        << frame << " lies outside " << name;
                EXPECT_GT(artgen::colourStats(crop(*s.texture, r)).coverage, 0.01) << frame << " is blank";
            }
        }
    }
}

TEST(Content, FeedPicturesAreFoundUnderTheFeedRowsFolderPrefix) {
    // The feed row names its pictures "food/ui_fooditem_%03d_%03d.png", relative to a search path.
    for (int feed = 0; feed <= 10; ++feed) {
        for (int rank = 0; rank <= 3; ++rank) {
            // The prefix resolves through "img/main", giving img/main/food/..., whereas the image
            // list reaches the bare names through "img/main/food". Both routes have to work.
            EXPECT_FALSE(findContent(fill("food/ui_fooditem_%03d_%03d.png", feed, rank)).empty())
                    << feed << "/" << rank;
        }
    }
}

TEST(Content, FeedParticleHasTheCommonKeysAndItsTexture) {
    const std::string path = findContent("foodParticle.plist");
    ASSERT_FALSE(path.empty());
    std::string error;
    auto dict = contenttest::readFlatDict(path, error);
    ASSERT_TRUE(dict) << error;
    for (const char* key : {"maxParticles", "duration", "emitterType", "angle", "speed", "particleLifespan",
                            "startColorRed", "startColorAlpha", "finishColorAlpha", "startParticleSize", "gravityx",
                            "gravityy", "sourcePositionVariancex", "sourcePositionVariancey", "textureFileName"}) {
        // Only the presence of a key is tested, not its value; readFlatDict hands over all values
        // as text.
        EXPECT_EQ(dict->count(key), 1u) << "foodParticle.plist lacks " << key;
    }
    // If the key were missing, operator[] would add an empty name and the path would be the folder
    // itself, which the next check refuses because it is not a regular file.
    const auto texture = std::filesystem::path(path).parent_path() / (*dict)["textureFileName"];
    EXPECT_TRUE(std::filesystem::is_regular_file(texture)) << texture;
}

TEST(Content, EveryPigKindLooksDifferentFromEveryOther) {
    std::vector<Canvas> fronts, sides;
    for (int k = 0; k < 50; ++k) {
        // Frames 0 and 2 are the front and the side view. Cutting them out once beforehand spares
        // doing it again in each of the 1225 pairs compared below.
        fronts.push_back(frameOf(fill("pig%03d", k), fill("pig_%03d_%02d.png", k, 0)));
        sides.push_back(frameOf(fill("pig%03d", k), fill("pig_%03d_%02d.png", k, 2)));
    }
    for (int a = 0; a < 50; ++a) {
        // Starting at a + 1 visits each pair once and never compares a kind with itself.
        for (int b = a + 1; b < 50; ++b) {
            EXPECT_GT(difference(fronts[a], fronts[b]), 0.02) << "kinds " << a << " and " << b << " look alike";
            EXPECT_GT(difference(sides[a], sides[b]), 0.02) << "kinds " << a << " and " << b << " look alike";
        }
    }
}

TEST(Content, PigsWalkWithTwoStepsAndFaceTheWayTheyGo) {
    for (int k = 0; k < 50; ++k) {
        const std::string s = fill("pig%03d", k);
        for (int dir = 0; dir < 4; ++dir) {
            // Each direction owns two neighbouring frames, 2 * dir and 2 * dir + 1, so direction 3
            // uses frames 6 and 7. The limit is a tenth of the one between kinds, as both steps
            // show the same pig.
            EXPECT_GT(difference(frameOf(s, fill("pig_%03d_%02d.png", k, 2 * dir)),
                                 frameOf(s, fill("pig_%03d_%02d.png", k, 2 * dir + 1))),
                      0.002)
                    << "kind " << k << " direction " << dir << " does not move";
        }
        // Down, up and the side views are different drawings; right is left mirrored.
        EXPECT_GT(difference(frameOf(s, fill("pig_%03d_%02d.png", k, 0)), frameOf(s, fill("pig_%03d_%02d.png", k, 4))),
                  0.01)
                << "kind " << k << ": front and back look the same";
        // Frame 2 faces left and frame 6 right. The limit leaves room for slight rounding only,
        // and a difference in frame size would give 1.0 and fail.
        EXPECT_LT(difference(frameOf(s, fill("pig_%03d_%02d.png", k, 2)).mirrored(),
                             frameOf(s, fill("pig_%03d_%02d.png", k, 6))),
                  0.001)
                << "kind " << k << ": facing right is not facing left mirrored";
    }
}

TEST(Content, LuckyPigsShineSilverAndGold) {
    const auto silver = artgen::colourStats(frameOf("pig048", "pig_048_00.png"));
    const auto gold = artgen::colourStats(frameOf("pig049", "pig_049_00.png"));
    const auto plain = artgen::colourStats(frameOf("pig000", "pig_000_00.png"));
    // A grey has nearly equal channels, so the gap between the strongest and the weakest must stay
    // small. The luminance check after it tells silver from a dark grey.
    EXPECT_LT(std::max({silver.r, silver.g, silver.b}) - std::min({silver.r, silver.g, silver.b}), 0.12)
            << "the silver pig is not grey";
    EXPECT_GT(luminance(silver), 0.5);
    // Yellow means that red and green both stand well above blue, so each is tested on its own;
    // red alone would also let a pink or an orange through.
    EXPECT_GT(gold.r, gold.b + 0.35) << "the golden pig is not yellow";
    EXPECT_GT(gold.g, gold.b + 0.2) << "the golden pig is not yellow";
    EXPECT_GT(difference(frameOf("pig049", "pig_049_00.png"), frameOf("pig000", "pig_000_00.png")), 0.05);
    EXPECT_GT(plain.r, plain.b) << "the plain pig is not pink";
}

TEST(Content, NightPicturesAreDarkerAndBluer) {
    std::vector<std::pair<Canvas, Canvas>> pairs;
    for (const char* p : {"bg_%03d.png", "bg_%03d_danger.png", "fence%02d.png", "truck%02d.png", "porkhouse%02d.png"}) {
        // In these patterns the number itself chooses day (0) or night (1). A missing file makes
        // loadPng throw, which fails the test.
        pairs.emplace_back(loadPng(findContent(fill(p, 0))), loadPng(findContent(fill(p, 1))));
    }
    for (int r = 0; r <= 5; ++r) {
        // Here the first number is the house's rank and the second one chooses day or night.
        pairs.emplace_back(loadPng(findContent(fill("pighouse%02d_%02d.png", r, 0))),
                           loadPng(findContent(fill("pighouse%02d_%02d.png", r, 1))));
    }
    for (int f = 0; f <= 2; ++f) {
        // The dog's day and night pictures sit in two separate sheets, so both the sheet name and
        // the frame name change.
        pairs.emplace_back(frameOf("bg_dog00", fill("bg_dog00_%02d.png", f)),
                           frameOf("bg_dog01", fill("bg_dog01_%02d.png", f)));
    }
    // The index in the messages follows the order of filling: 0 to 4 are the scenery patterns, 5
    // to 10 the pig houses by rank, and 11 to 13 the dog frames.
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto day = artgen::colourStats(pairs[i].first), night = artgen::colourStats(pairs[i].second);
        EXPECT_LT(luminance(night), luminance(day) * 0.8) << "night picture " << i << " is not darker";
        // Blue is compared as a share, because a darker picture may hold less blue in absolute
        // terms and still look bluer.
        EXPECT_GT(blueShare(night), blueShare(day)) << "night picture " << i << " is not bluer";
    }
}

TEST(Content, PressedPigHousesAreDarkerThanTheirButtons) {
    for (int r = 0; r <= 5; ++r) {
        for (int n = 0; n <= 1; ++n) {
            const auto up = artgen::colourStats(loadPng(findContent(fill("pighouse%02d_%02d.png", r, n))));
            // The trailing "s" marks the pressed picture. It is compared with the button of the
            // same rank and time of day, so the night shade cannot stand in for the pressed look.
            const auto down = artgen::colourStats(loadPng(findContent(fill("pighouse%02d_%02ds.png", r, n))));
            EXPECT_LT(luminance(down), luminance(up)) << "rank " << r;
        }
    }
}

TEST(Content, EnemiesDifferAndShowHitAndEatFrames) {
    for (int k = 0; k < 4; ++k) {
        const std::string s = fill("enemy%02d", k);
        // Frame 0 serves as the reference for the hit frame (2), the eat frame (3) and the other
        // enemies.
        const Canvas walk = frameOf(s, fill("enemy%02d_%02d.png", k, 0));
        EXPECT_GT(difference(walk, frameOf(s, fill("enemy%02d_%02d.png", k, 2))), 0.02) << "enemy " << k << " hit";
        EXPECT_GT(difference(walk, frameOf(s, fill("enemy%02d_%02d.png", k, 3))), 0.02) << "enemy " << k << " eat";
        // Only higher numbers are visited, so the four enemies make six pairs, each compared once.
        for (int other = k + 1; other < 4; ++other) {
            EXPECT_GT(difference(walk, frameOf(fill("enemy%02d", other), fill("enemy%02d_%02d.png", other, 0))), 0.03);
        }
    }
}

}  // namespace
