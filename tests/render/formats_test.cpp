// The description formats: property lists, sprite sheets into the sprite-frame cache and
// particle descriptions, on well-formed fixtures and on broken ones (logged, nothing lost,
// nothing crashes).
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/sheets/ParticleConfig.h"
#include "engine/sheets/Plist.h"
#include "engine/sheets/SpriteSheet.h"

namespace {

using namespace engine;
using rendertest::plist;

// A format-2 sheet: a plain frame, a trimmed one and one stored turned clockwise.
const char* const kSheetBody =
        "<key>frames</key><dict>"
        "<key>plain.png</key><dict>"
        "<key>frame</key><string>{{0,0},{16,16}}</string><key>offset</key><string>{0,0}</string>"
        "<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{16,16}}</string>"
        "<key>sourceSize</key><string>{16,16}</string></dict>"
        "<key>trimmed.png</key><dict>"
        "<key>frame</key><string>{{16,0},{10,12}}</string><key>offset</key><string>{3,-2}</string>"
        "<key>rotated</key><false/><key>sourceSize</key><string>{20,24}</string></dict>"
        "<key>turned.png</key><dict>"
        "<key>frame</key><string>{{30,0},{16,8}}</string><key>offset</key><string>{0,0}</string>"
        "<key>rotated</key><true/><key>sourceSize</key><string>{16,8}</string></dict>"
        "</dict>"
        "<key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>sheet.png</string><key>size</key><string>{64,32}</string></dict>";

// Parses one dictionary holding a key per value type, then reads each back through the typed
// getter, so a failure points at a single type.
TEST(PlistTest, ReadsEveryValueType) {
    PlistValue root;
    std::string error;
    ASSERT_TRUE(parsePlist(plist("<key>s</key><string>pig</string><key>i</key><integer>-3</integer>"
                                 "<key>r</key><real>2.5</real><key>t</key><true/><key>f</key><false/>"
                                 "<key>a</key><array><string>x</string><integer>7</integer></array>"
                                 "<key>d</key><dict><key>inner</key><string>{1,2}</string></dict>"
                                 "<key>empty</key><string/>"),
                           root, error))
            << error;
    EXPECT_EQ(root.getString("s"), "pig");
    EXPECT_EQ(root.getInt("i"), -3);
    EXPECT_FLOAT_EQ(root.getFloat("r"), 2.5f);
    EXPECT_TRUE(root.getBool("t"));
    // The fallback is the opposite of the stored value, so this passes only if the stored false
    // wins over the fallback.
    EXPECT_FALSE(root.getBool("f", true));
    // Fatal on purpose: the next line indexes the second item, which would be out of bounds in a
    // shorter array.
    ASSERT_EQ(root["a"].items().size(), 2u);
    EXPECT_EQ(root["a"].items()[1].asNumber(), 7.0);
    // Braced text stays a plain string at this level; splitting it into numbers is left to
    // parseBracedNumbers.
    EXPECT_EQ(root["d"].getString("inner"), "{1,2}");
    // A key that is present but empty counts as present, so the fallback must not replace it.
    EXPECT_EQ(root.getString("empty", "fallback"), "");
    // Missing keys and lookups on non-dictionaries give the caller's fallback.
    EXPECT_EQ(root.getFloat("missing", 9.0f), 9.0f);
    EXPECT_EQ(root["s"].getInt("x", 4), 4);
}

TEST(PlistTest, RefusesMalformedDocuments) {
    // A hundred opening tags matched by a hundred closing ones: the document is balanced, so depth
    // is the reason left to refuse it.
    std::string deep;
    for (int i = 0; i < 100; ++i) deep += "<array>";
    for (int i = 0; i < 100; ++i) deep += "</array>";
    // Cases that go through plist() have a sound frame and a fault only in the dictionary body.
    // The others are spelled out whole because their fault lies in the frame itself, which plist()
    // would close or fill in.
    const struct {
        const char* what;
        std::string xml;
    } cases[] = {
            {"not XML", "this is { not xml"},
            {"cut short", "<plist><dict><key>a</key><string>x</string>"},
            {"key without value", plist("<key>a</key>")},
            {"value without key", plist("<string>x</string>")},
            {"integer that is no number", plist("<key>n</key><integer>12abc</integer>")},
            {"unknown element", plist("<key>n</key><color>red</color>")},
            {"empty plist", "<plist version=\"1.0\"></plist>"},
            {"nesting too deep", "<plist>" + deep + "</plist>"},
    };
    // Root and error are new for each case, so a message left by an earlier refusal cannot satisfy
    // the check that this one explained itself.
    for (const auto& c : cases) {
        PlistValue root;
        std::string error;
        EXPECT_FALSE(parsePlist(c.xml, root, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// The second argument is the exact count of numbers required. Nesting is flattened in reading
// order, so "{{2,4},{64, 32}}" gives 2, 4, 64, 32, and the space after a comma is accepted.
TEST(PlistTest, BracedNumbers) {
    std::vector<float> n;
    EXPECT_TRUE(parseBracedNumbers("{{2,4},{64, 32}}", 4, n));
    EXPECT_EQ(n, (std::vector<float>{2, 4, 64, 32}));
    EXPECT_TRUE(parseBracedNumbers("{-1.5,2}", 2, n));
    // The same vector held four numbers from the call before, so equality with two shows that a
    // successful call replaces the contents and does not append.
    EXPECT_EQ(n, (std::vector<float>{-1.5f, 2}));
    // Well-formed text with two numbers still fails when four are asked for; a caller expecting a
    // rectangle cannot get half of one.
    EXPECT_FALSE(parseBracedNumbers("{1,2}", 4, n));
    EXPECT_FALSE(parseBracedNumbers("{a,2}", 2, n));
    EXPECT_FALSE(parseBracedNumbers("", 2, n));
}

// The sheet formats store the same facts under different keys: format 0 as separate numbers, 1 and
// 2 as braced strings, 3 as braced strings under other names. Each case must come out as the same
// SheetFrame fields, so code after the reader need not know the format.
TEST(SpriteSheetTest, ReadsFramesOfEveryFormat) {
    // Two expectations are easy to miss. In format 0 an originalWidth of -14 is read as 14, so the
    // sign is dropped. For rotated frames the rectangle keeps the width and height as written,
    // {16,8} staying 16 by 8, and only the flag records the turn.
    const struct {
        const char* what;
        std::string body;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    } cases[] = {
            {"format 0",
             "<key>frames</key><dict><key>a.png</key><dict><key>x</key><real>4</real><key>y</key><real>6</real>"
             "<key>width</key><real>10</real><key>height</key><real>12</real><key>offsetX</key><real>1</real>"
             "<key>offsetY</key><real>-1</real><key>originalWidth</key><real>-14</real>"
             "<key>originalHeight</key><real>16</real></dict></dict>"
             "<key>metadata</key><dict><key>format</key><integer>0</integer></dict>",
             Rect(4, 6, 10, 12), false, Vec2(1, -1), Size(14, 16)},
            {"format 1 (no rotation key)",
             "<key>frames</key><dict><key>a.png</key><dict><key>frame</key><string>{{1,2},{3,4}}</string>"
             "<key>offset</key><string>{0.5,0}</string><key>sourceSize</key><string>{5,6}</string></dict></dict>"
             "<key>metadata</key><dict><key>format</key><integer>1</integer></dict>",
             Rect(1, 2, 3, 4), false, Vec2(0.5f, 0), Size(5, 6)},
            {"format 2 rotated",
             "<key>frames</key><dict><key>a.png</key><dict><key>frame</key><string>{{30,0},{16,8}}</string>"
             "<key>offset</key><string>{2,3}</string><key>rotated</key><true/>"
             "<key>sourceSize</key><string>{20,14}</string></dict></dict>"
             "<key>metadata</key><dict><key>format</key><integer>2</integer></dict>",
             Rect(30, 0, 16, 8), true, Vec2(2, 3), Size(20, 14)},
            {"format 3",
             "<key>frames</key><dict><key>a.png</key><dict><key>textureRect</key><string>{{8,9},{10,11}}</string>"
             "<key>spriteOffset</key><string>{-1,2}</string><key>textureRotated</key><true/>"
             "<key>spriteSourceSize</key><string>{12,13}</string>"
             "<key>aliases</key><array><string>b.png</string></array></dict></dict>"
             "<key>metadata</key><dict><key>format</key><integer>3</integer></dict>",
             Rect(8, 9, 10, 11), true, Vec2(-1, 2), Size(12, 13)},
    };
    for (const auto& c : cases) {
        PlistValue root;
        std::string error;
        ASSERT_TRUE(parsePlist(plist(c.body), root, error)) << c.what << ": " << error;
        SheetDescription sheet;
        ASSERT_TRUE(readSpriteSheet(root, sheet, error)) << c.what << ": " << error;
        // Also covers the format 3 case, whose alias b.png must not appear as a second frame.
        ASSERT_EQ(sheet.frames.size(), 1u) << c.what;
        const SheetFrame& f = sheet.frames[0];
        EXPECT_EQ(f.rect, c.rect) << c.what;
        EXPECT_EQ(f.rotated, c.rotated) << c.what;
        EXPECT_EQ(f.offset, c.offset) << c.what;
        EXPECT_EQ(f.originalSize, c.original) << c.what;
    }
}

// Separates two levels of failure. A bad frame is left out while the sheet still loads, and a
// document that is not a usable sheet is refused as a whole.
TEST(SpriteSheetTest, SkipsBrokenFramesAndRefusesNonSheets) {
    PlistValue root;
    std::string error;
    ASSERT_TRUE(parsePlist(plist("<key>frames</key><dict>"
                                 "<key>good.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>"
                                 "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{4}}</string></dict>"
                                 "<key>worse.png</key><string>nothing</string>"
                                 "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict>"),
                           root, error));
    SheetDescription sheet;
    // Success does not mean the error text is empty: the reader returns true here and still names
    // the frames it skipped, as the checks below require.
    ASSERT_TRUE(readSpriteSheet(root, sheet, error));
    // good.png gives only its frame rectangle, so offset, rotation and source size may be absent.
    // bad.png fails because {{0,0},{4}} holds three numbers where a rectangle needs four, and
    // worse.png because its entry is text, not a dictionary.
    ASSERT_EQ(sheet.frames.size(), 1u);
    EXPECT_EQ(sheet.frames[0].name, "good.png");
    EXPECT_NE(error.find("bad.png"), std::string::npos);
    EXPECT_NE(error.find("worse.png"), std::string::npos);

    // The first body has text where the frames dictionary belongs; the second has the dictionary
    // but declares format 9.
    for (const std::string& body : {std::string("<key>frames</key><string>x</string>"),
                                    std::string("<key>frames</key><dict/><key>metadata</key><dict>"
                                                "<key>format</key><integer>9</integer></dict>")}) {
        ASSERT_TRUE(parsePlist(plist(body), root, error));
        SheetDescription none;
        EXPECT_FALSE(readSpriteSheet(root, none, error)) << body;
    }
}

// These tests need the fixture because the loader and sprites look files up through the search
// paths, which SetUp points at the temporary folder.
class SheetLoaderTest : public rendertest::RenderTest {};

// Follows one sheet through its whole life: files on disk, frames in the cache, a sprite made from
// a frame, and removal.
TEST_F(SheetLoaderTest, LoadsFramesIntoTheCacheWithTheTextureBesideThePlist) {
    // The subfolder must exist before writeText runs, as opening an output stream does not create
    // folders. It is nested so that the texture path can be told apart from the bare name in the
    // plist.
    ASSERT_EQ(system(("mkdir -p " + dir + "img/main").c_str()), 0);
    writeText("img/main/sheet.plist", plist(kSheetBody));
    writePng("img/main/sheet.png", 64, 32, {});

    // The return value is the number of frames added, one for each entry in kSheetBody.
    EXPECT_EQ(SpriteSheetLoader::addSpriteFramesWithFile("img/main/sheet.plist"), 3u);
    EXPECT_TRUE(SpriteSheetLoader::isSheetLoaded("img/main/sheet.plist"));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    SpriteFrame* trimmed = cache->getSpriteFrameByName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    // The metadata says just "sheet.png"; the loader puts the plist's own folder in front, giving
    // "img/main/sheet.png".
    EXPECT_EQ(trimmed->getTextureFile(), "img/main/sheet.png");
    EXPECT_EQ(trimmed->getRect(), Rect(16, 0, 10, 12));
    EXPECT_EQ(trimmed->getOffset(), Vec2(3, -2));
    EXPECT_EQ(trimmed->getOriginalSize(), Size(20, 24));
    ASSERT_NE(cache->getSpriteFrameByName("turned.png"), nullptr);
    EXPECT_TRUE(cache->getSpriteFrameByName("turned.png")->isRotated());

    // A sprite of a trimmed frame takes the untrimmed size.
    Sprite* sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 24));

    // Removal by plist name must drop the frames and also forget that the sheet was loaded. The
    // frame pointers fetched above are not used after this point.
    SpriteSheetLoader::removeSpriteFramesFromFile("img/main/sheet.plist");
    EXPECT_FALSE(cache->hasSpriteFrame("plain.png"));
    EXPECT_FALSE(SpriteSheetLoader::isSheetLoaded("img/main/sheet.plist"));
    // gtest evaluates the streamed part only when the check fails, and then logs has at least one
    // line, so front() is not reached on an empty vector.
    EXPECT_TRUE(logs.empty()) << logs.front();
}

// Each kind of failure has its own message: file not found, text that does not parse, and a valid
// plist that holds no sheet. The middle file is cut off inside a key; the last is a particle
// description.
TEST_F(SheetLoaderTest, MissingOrMalformedSheetIsOneLogLineAndNoFrames) {
    writeText("broken.plist", "<plist><dict><key>frames</key><dict><key>a.png");
    writeText("notasheet.plist", plist("<key>maxParticles</key><integer>3</integer>"));
    const struct {
        const char* file;
        const char* logPart;
    } cases[] = {
            {"missing.plist", "cannot find \"missing.plist\""},
            {"broken.plist", "\"broken.plist\" is malformed"},
            {"notasheet.plist", "\"notasheet.plist\" is not a sprite sheet"},
    };
    for (const auto& c : cases) {
        // Cleared for each file so that the size check below counts the lines of this load alone.
        logs.clear();
        EXPECT_EQ(SpriteSheetLoader::addSpriteFramesWithFile(c.file), 0u) << c.file;
        // Fatal because the next line reads logs[0].
        ASSERT_EQ(logs.size(), 1u) << c.file;
        EXPECT_NE(logs[0].find(c.logPart), std::string::npos) << logs[0];
    }
    // Checked once after all three loads, so a frame left behind by any of them would show up
    // here.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
}

// A missing image yields a null sprite and a single log line naming the file. The second half
// shows that the same call works once the file exists and that the sprite takes its size from the
// PNG, 12 by 7.
TEST_F(SheetLoaderTest, MissingImageIsOneLogLineAndNoSprite) {
    EXPECT_EQ(Sprite::create("nowhere.png"), nullptr);
    EXPECT_EQ(logs.size(), 1u);
    EXPECT_EQ(countLogs("nowhere.png"), 1u);

    writePng("here.png", 12, 7, {});
    Sprite* sprite = Sprite::create("here.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(12, 7));
}

// Covers values copied straight from the file, values derived from others, and defaults for keys
// left out. The input omits most colour channels on purpose so that the defaults can be seen.
TEST(ParticleConfigTest, ReadsTheCommonKeys) {
    PlistValue root;
    std::string error;
    ASSERT_TRUE(parsePlist(plist("<key>maxParticles</key><real>40</real><key>duration</key><real>0.25</real>"
                                 "<key>particleLifespan</key><real>0.5</real><key>angle</key><real>90</real>"
                                 "<key>gravityy</key><real>-900</real><key>startColorRed</key><real>0.5</real>"
                                 "<key>finishColorAlpha</key><real>0</real>"
                                 "<key>startParticleSize</key><real>18</real>"
                                 "<key>finishParticleSize</key><real>-1</real>"
                                 "<key>blendFuncDestination</key><integer>1</integer>"
                                 "<key>emitterType</key><integer>1</integer><key>maxRadius</key><real>30</real>"
                                 "<key>textureFileName</key><string>dot.png</string>"),
                           root, error));
    ParticleConfig c;
    ASSERT_TRUE(readParticleConfig(root, c, error)) << error;
    EXPECT_EQ(c.maxParticles, 40);
    EXPECT_FLOAT_EQ(c.duration, 0.25f);
    // Here 40 particles living 0.5 seconds give 80 per second, the rate that keeps the count at
    // its maximum.
    EXPECT_FLOAT_EQ(c.emissionRate, 80.0f);  // maxParticles / lifespan
    EXPECT_EQ(c.gravity, Vec2(0, -900));
    EXPECT_FLOAT_EQ(c.startColor.r, 0.5f);
    EXPECT_FLOAT_EQ(c.startColor.g, 1.0f);  // unset channels are full
    EXPECT_FLOAT_EQ(c.endColor.a, 0.0f);
    EXPECT_FLOAT_EQ(c.endColor.r, 0.5f);  // finish colour channels left out: as the start
    // The negative finish size must survive reading and not be clamped to zero.
    EXPECT_LT(c.endSize, 0.0f);
    EXPECT_TRUE(c.additive());
    EXPECT_EQ(c.mode, ParticleConfig::EmitterMode::Radius);
    // In radius mode the file's maxRadius becomes the start radius.
    EXPECT_FLOAT_EQ(c.startRadius, 30.0f);
    EXPECT_EQ(c.textureFileName, "dot.png");

    // A count far beyond an int (a damaged file) is clamped, then held to the particle limit.
    ASSERT_TRUE(parsePlist(plist("<key>maxParticles</key><string>7777777777777777777777777777777777777</string>"
                                 "<key>particleLifespan</key><real>1</real>"),
                           root, error));
    ParticleConfig huge;
    ASSERT_TRUE(readParticleConfig(root, huge, error)) << error;
    // The bounds are loose so that the exact limit can change. Clamping to the int range alone
    // would leave about two thousand million, which the upper bound rejects, so the particle limit
    // has to apply as well. The count is stored as a string element here and is still read as a
    // number.
    EXPECT_GT(huge.maxParticles, 0);
    EXPECT_LT(huge.maxParticles, 100000);

    // A count of zero and a missing count are both refused, so a config that was read successfully
    // has particles to emit.
    for (const std::string& body :
         {std::string("<key>maxParticles</key><integer>0</integer>"), std::string("<key>angle</key><real>3</real>")}) {
        ASSERT_TRUE(parsePlist(plist(body), root, error));
        ParticleConfig none;
        EXPECT_FALSE(readParticleConfig(root, none, error)) << body;
    }
}

}  // namespace
