// Offscreen frames of small scenes, checked pixel by pixel: sprites from sheets (trimmed and
// rotated frames), node rotation and flips through parent chains, tint and opacity with
// cascade, nested clipping, labels, and what a missing texture draws. Each frame is saved
// as a PNG in the build folder.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/OffscreenTarget.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/sheets/SpriteSheet.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"

namespace {

using namespace engine;
using rendertest::colorNear;
using rendertest::plist;

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kBackground(0, 0, 0, 255);

// A node whose subtree draws only inside its own rectangle, as list and scroll views do.
class ClipNode : public Node {
public:
    static ClipNode* create() {
        auto* node = new ClipNode();
        node->init();
        node->autorelease();
        return node;
    }
    void visit(Renderer& renderer, const VisitState& parent) override {
        if (!isVisible()) return;
        DrawCommand begin;
        begin.kind = DrawCommand::Kind::ClipBegin;
        begin.transform = parent.transform * getNodeToParentTransform();
        begin.contentSize = getContentSize();
        renderer.submit(begin);
        Node::visit(renderer, parent);
        DrawCommand end;
        end.kind = DrawCommand::Kind::ClipEnd;
        renderer.submit(end);
    }
};

class SceneRenderTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        director = Director::getInstance();
        director->setDesignResolutionSize(200, 200, ResolutionPolicy::FIXED_WIDTH);
        director->setFrameSize(200, 200);
        target = std::make_unique<OffscreenTarget>(200, 200);
        ASSERT_TRUE(target->isValid());
        director->setRenderer(&target->getRenderer());
        scene = Scene::create();
        director->runWithScene(scene);

        // The sheet: "trimmed.png" is a 16x16 red area of a 32x32 picture, pushed to its
        // bottom-right quarter; "turned.png" shows green left, blue right (16x8) and is
        // stored turned clockwise (8 wide, 16 high: green on top).
        writePng("sheet.png", 64, 32, {{0, 0, 16, 16, kRed}, {20, 0, 8, 8, kGreen}, {20, 8, 8, 8, kBlue}});
        writeText("sheet.plist", plist("<key>frames</key><dict>"
                                       "<key>trimmed.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string>"
                                       "<key>offset</key><string>{8,-8}</string><key>rotated</key><false/>"
                                       "<key>sourceSize</key><string>{32,32}</string></dict>"
                                       "<key>turned.png</key><dict><key>frame</key><string>{{20,0},{16,8}}</string>"
                                       "<key>offset</key><string>{0,0}</string><key>rotated</key><true/>"
                                       "<key>sourceSize</key><string>{16,8}</string></dict>"
                                       "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                                       "<key>textureFileName</key><string>sheet.png</string></dict>"));
        writePng("halves.png", 20, 10, {{0, 0, 10, 10, kRed}, {10, 0, 10, 10, kBlue}});
        writePng("white.png", 10, 10, {{0, 0, 10, 10, kWhite}});
        ASSERT_EQ(SpriteSheetLoader::addSpriteFramesWithFile("sheet.plist"), 2u);
    }
    void TearDown() override {
        director->setRenderer(nullptr);
        RenderTest::TearDown();  // resets the director before the target goes
        target.reset();
    }
    // Pixel of a design point (y up).
    Color4B at(float x, float y) const { return target->pixelAt(static_cast<int>(x), static_cast<int>(200 - y)); }
    void drawFrame(const std::string& picture) {
        director->mainLoop();
        EXPECT_TRUE(target->savePng(outputPath(picture)));
    }

    Director* director = nullptr;
    std::unique_ptr<OffscreenTarget> target;
    Scene* scene = nullptr;
};

TEST_F(SceneRenderTest, TinySceneShowsEveryKindOfNodeWhereItBelongs) {
    // Top row: the trimmed sheet frame, the turned sheet frame (scale 2), a rotated child.
    Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    trimmed->setPosition(40, 160);  // spans 24..56 x 144..176; red in x 40..56, y 144..160
    scene->addChild(trimmed);

    Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_NE(turned, nullptr);
    turned->setPosition(100, 160);
    turned->setScale(2);  // 32x16: green x 84..100, blue x 100..116
    scene->addChild(turned);

    Node* holder = Node::create();
    holder->setPosition(160, 160);
    scene->addChild(holder);
    Sprite* rotated = Sprite::create("halves.png");
    ASSERT_NE(rotated, nullptr);
    rotated->setRotation(90);  // clockwise: the red left half goes up
    rotated->setScale(2);
    holder->addChild(rotated);

    // Middle row: a green-tinted parent passing its tint on; a half-transparent parent.
    Node* tint = Node::create();
    tint->setColor(Color3B(0, 255, 0));
    tint->setCascadeColorEnabled(true);
    tint->setPosition(40, 100);
    scene->addChild(tint);
    Sprite* tinted = Sprite::create("white.png");
    tinted->setScale(3);
    tint->addChild(tinted);

    Node* faded = Node::create();
    faded->setOpacity(128);
    faded->setCascadeOpacityEnabled(true);
    faded->setPosition(100, 100);
    scene->addChild(faded);
    Sprite* half = Sprite::create("white.png");
    half->setScale(3);
    faded->addChild(half);

    // Bottom right: a clipped list (60x40 at 130,10) holding a big white sprite, and inside
    // it a narrower clip (20 wide) holding a big red one.
    ClipNode* list = ClipNode::create();
    list->setContentSize(Size(60, 40));
    list->setPosition(130, 10);
    scene->addChild(list);
    Sprite* content = Sprite::create("white.png");
    content->setScale(10);
    content->setPosition(30, 20);
    list->addChild(content);
    ClipNode* inner = ClipNode::create();
    inner->setContentSize(Size(20, 100));
    list->addChild(inner);
    Sprite* innerContent = Sprite::create("white.png");
    innerContent->setColor(Color3B(255, 0, 0));
    innerContent->setScale(10);
    inner->addChild(innerContent);

    // Bottom left: a label with an outline.
    Label* label = Label::createWithTTF("万億兆", "res/fonts/keifont.ttf", 24);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(255, 255, 0, 255));
    label->enableOutline(Color4B(0, 0, 255, 255), 2);
    label->setPosition(50, 30);
    scene->addChild(label);

    drawFrame("render_scene.png");

    // Trimmed frame: red only in the bottom-right quarter of its untrimmed box.
    EXPECT_TRUE(colorNear(at(48, 152), kRed));
    EXPECT_TRUE(colorNear(at(30, 170), kBackground));
    EXPECT_TRUE(colorNear(at(48, 170), kBackground));
    // Turned frame shown upright: green left, blue right.
    EXPECT_TRUE(colorNear(at(90, 160), kGreen));
    EXPECT_TRUE(colorNear(at(110, 160), kBlue));
    EXPECT_TRUE(colorNear(at(100, 172), kBackground));
    // Rotated child: 40x20 turned to 20x40, red above the centre, blue below.
    EXPECT_TRUE(colorNear(at(160, 172), kRed));
    EXPECT_TRUE(colorNear(at(160, 148), kBlue));
    EXPECT_TRUE(colorNear(at(145, 160), kBackground));
    // Tint and opacity cascade.
    EXPECT_TRUE(colorNear(at(40, 100), kGreen));
    EXPECT_TRUE(colorNear(at(100, 100), Color4B(128, 128, 128, 255), 3));
    EXPECT_TRUE(colorNear(at(40, 120), kBackground));
    // Clipping: white inside the list only, red only inside both clips.
    EXPECT_TRUE(colorNear(at(170, 30), kWhite));
    EXPECT_TRUE(colorNear(at(140, 30), kRed));
    EXPECT_TRUE(colorNear(at(170, 60), kBackground));
    EXPECT_TRUE(colorNear(at(125, 30), kBackground));
    EXPECT_TRUE(colorNear(at(140, 55), kBackground));
    // The label: yellow fill and blue outline inside its box, nothing far outside.
    int yellow = 0, blue = 0;
    Rect box = label->getBoundingBox();
    for (float y = box.getMinY(); y < box.getMaxY(); ++y) {
        for (float x = box.getMinX(); x < box.getMaxX(); ++x) {
            Color4B c = at(x, y);
            if (c.r > 200 && c.g > 200 && c.b < 60) ++yellow;
            if (c.b > 200 && c.r < 60) ++blue;
        }
    }
    EXPECT_GT(yellow, 60);
    EXPECT_GT(blue, 60);
    EXPECT_TRUE(colorNear(at(box.getMinX() - 4, box.getMidY()), kBackground));

    const SdlRenderer::Stats& stats = target->getRenderer().getLastFrameStats();
    EXPECT_EQ(stats.sprites, 7u);
    EXPECT_EQ(stats.labels, 1u);
    EXPECT_EQ(stats.clips, 2u);
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(SceneRenderTest, FlipsAndNegativeScalesMirrorTheImage) {
    const struct {
        const char* what;
        bool flipX, flipY;
        float scaleX, scaleY;
        float rotation;
        Color4B left, right;
    } cases[] = {
            {"plain", false, false, 2, 2, 0, kRed, kBlue},
            {"flipped x", true, false, 2, 2, 0, kBlue, kRed},
            {"negative x scale", false, false, -2, 2, 0, kBlue, kRed},
            {"flipped x and negative x scale", true, false, -2, 2, 0, kRed, kBlue},
            {"flipped y keeps the sides", false, true, 2, 2, 0, kRed, kBlue},
            {"half turn", false, false, 2, 2, 180, kBlue, kRed},
            {"half turn of a mirror", false, false, -2, 2, 180, kRed, kBlue},
    };
    Sprite* sprite = Sprite::create("halves.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    for (const auto& c : cases) {
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        sprite->setScale(c.scaleX, c.scaleY);
        sprite->setRotation(c.rotation);
        director->mainLoop();
        EXPECT_TRUE(colorNear(at(90, 100), c.left)) << c.what;
        EXPECT_TRUE(colorNear(at(110, 100), c.right)) << c.what;
    }
}

TEST_F(SceneRenderTest, AnchorAndParentChainsPlaceTheSprite) {
    Node* parent = Node::create();
    parent->setPosition(50, 50);
    parent->setScale(2);
    parent->setRotation(90);  // the child's +x goes down the screen
    scene->addChild(parent);
    Sprite* child = Sprite::create("white.png");
    child->setAnchorPoint(Vec2(0, 0));
    child->setPosition(10, 0);  // 20 design units from the parent, downwards
    parent->addChild(child);
    drawFrame("render_chain.png");
    // Child's box in the parent: x 10..20, y 0..10; scaled by 2 and turned clockwise it
    // covers x 50..70, y 10..30 in the scene.
    EXPECT_TRUE(colorNear(at(60, 20), kWhite));
    EXPECT_TRUE(colorNear(at(60, 35), kBackground));
    EXPECT_TRUE(colorNear(at(40, 20), kBackground));
}

TEST_F(SceneRenderTest, AnUprightSpriteStandsOnWholePixels) {
    // Red and blue stripes a texel wide, shown 1.3 times larger: placed where it stands, a
    // fraction of a pixel would decide which pixels show a stripe twice.
    writePng("stripes.png", 8, 4,
             {{0, 0, 1, 4, kRed},
              {1, 0, 1, 4, kBlue},
              {2, 0, 1, 4, kRed},
              {3, 0, 1, 4, kBlue},
              {4, 0, 1, 4, kRed},
              {5, 0, 1, 4, kBlue},
              {6, 0, 1, 4, kRed},
              {7, 0, 1, 4, kBlue}});
    Sprite* sprite = Sprite::create("stripes.png");
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setScale(1.3f);
    scene->addChild(sprite);
    auto rowAt = [&](float x) {
        sprite->setPosition(x, 100.4f);
        drawFrame("render_whole_pixels.png");
        std::vector<uint32_t> row;
        for (int px = 30; px < 60; ++px) {
            const Color4B c = target->pixelAt(px, 97);
            row.push_back(static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b);
        }
        return row;
    };
    const std::vector<uint32_t> standing = rowAt(40.0f);
    EXPECT_EQ(standing[10], 0xFF0000u);  // its first pixel, at x = 40
    EXPECT_EQ(standing[9], 0u);
    for (float x : {40.05f, 40.3f, 40.45f}) EXPECT_EQ(rowAt(x), standing) << x;
    // Past half a pixel it stands on the next one, the same stripes one pixel on.
    std::vector<uint32_t> moved = rowAt(40.6f);
    EXPECT_EQ(moved[0], 0u);
    EXPECT_EQ(std::vector<uint32_t>(moved.begin() + 1, moved.end()),
              std::vector<uint32_t>(standing.begin(), standing.end() - 1));
}

TEST_F(SceneRenderTest, RepeatedTextureTilesTheRectangle) {
    Sprite* tiles = Sprite::create("halves.png");
    ASSERT_NE(tiles, nullptr);
    tiles->setTextureRepeat(true);
    tiles->setTextureRect(Rect(0, 0, 60, 10));  // three copies side by side
    tiles->setPosition(100, 100);
    scene->addChild(tiles);
    drawFrame("render_tiles.png");
    for (int copy = 0; copy < 3; ++copy) {
        float left = 70.0f + copy * 20.0f;
        EXPECT_TRUE(colorNear(at(left + 5, 100), kRed)) << copy;
        EXPECT_TRUE(colorNear(at(left + 15, 100), kBlue)) << copy;
    }
}

TEST_F(SceneRenderTest, ARectangleOfZeroHeightOrWidthDrawsNothing) {
    // A tiled strip whose height works out to 0 (a screen exactly as tall as the play area).
    for (const Rect& empty : {Rect(0, 0, 60, 0), Rect(0, 0, 0, 10)}) {
        Sprite* strip = Sprite::create("halves.png", empty);
        ASSERT_NE(strip, nullptr);
        strip->setTextureRepeat(true);
        strip->setPosition(100, 100);
        scene->addChild(strip);
    }
    drawFrame("render_empty_strip.png");
    EXPECT_EQ(target->getRenderer().getLastFrameStats().sprites, 0u);
    for (int x = 80; x <= 120; x += 10) EXPECT_TRUE(colorNear(at(x, 100), kBackground)) << x;
}

TEST_F(SceneRenderTest, MissingTextureDrawsNothingAndIsLoggedOnce) {
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create("gone.png", Rect(0, 0, 10, 10)), "gone");
    Sprite* sprite = Sprite::createWithSpriteFrameName("gone");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    Sprite* other = Sprite::createWithSpriteFrameName("gone");
    other->setPosition(50, 50);
    scene->addChild(other);
    for (int i = 0; i < 3; ++i) director->mainLoop();
    EXPECT_EQ(countLogs("gone.png"), 1u);
    EXPECT_EQ(logs.size(), 1u);
    EXPECT_EQ(target->getRenderer().getLastFrameStats().skipped, 2u);
    EXPECT_TRUE(colorNear(at(100, 100), kBackground));
}

TEST_F(SceneRenderTest, LetterboxKeepsTheDesignAreaCentredAndClipped) {
    // A frame wider than the design area: bars left and right, nothing drawn into them.
    OffscreenTarget wide(400, 200);
    ASSERT_TRUE(wide.isValid());
    director->setRenderer(&wide.getRenderer());
    Sprite* sprite = Sprite::create("white.png");
    sprite->setScale(30);  // far wider than the design area
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    director->mainLoop();
    EXPECT_TRUE(wide.savePng(outputPath("render_letterbox.png")));
    EXPECT_TRUE(colorNear(wide.pixelAt(200, 100), kWhite));
    EXPECT_TRUE(colorNear(wide.pixelAt(110, 100), kWhite));
    EXPECT_TRUE(colorNear(wide.pixelAt(90, 100), kBackground));
    EXPECT_TRUE(colorNear(wide.pixelAt(310, 100), kBackground));
    director->setRenderer(&target->getRenderer());
}

}  // namespace

namespace {

using namespace engine;
using rendertest::colorNear;

class ListRenderTest : public SceneRenderTest {};
class AnimationRenderTest : public SceneRenderTest {};

TEST_F(AnimationRenderTest, FrameAnimationFromSheetFramesShowsEachFrameInTurn) {
    // Two frames of one sheet, a tenth of a second each, played on a loop.
    writePng("anim.png", 20, 10, {{0, 0, 10, 10, Color4B(255, 0, 0, 255)}, {10, 0, 10, 10, Color4B(0, 255, 0, 255)}});
    writeText("anim.plist", plist("<key>frames</key><dict>"
                                  "<key>a_00.png</key><dict><key>frame</key><string>{{0,0},{10,10}}</string></dict>"
                                  "<key>a_01.png</key><dict><key>frame</key><string>{{10,0},{10,10}}</string></dict>"
                                  "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict>"));
    ASSERT_EQ(SpriteSheetLoader::addSpriteFramesWithFile("anim.plist"), 2u);
    Sprite* sprite = Sprite::createWithSpriteFrameName("a_00.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(100, 100);
    sprite->setScale(4);
    scene->addChild(sprite);
    director->mainLoop();
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithName("a_00.png");
    animation->addSpriteFrameWithName("a_01.png");
    animation->setDelayPerUnit(0.1f);
    sprite->runAction(RepeatForever::create(Animate::create(animation)));
    std::vector<bool> green;
    for (int frame = 0; frame < 24; ++frame) {
        director->mainLoop();
        Color4B c = at(100, 100);
        ASSERT_TRUE(colorNear(c, Color4B(255, 0, 0, 255)) || colorNear(c, Color4B(0, 255, 0, 255))) << frame;
        green.push_back(c.g > 128);
    }
    // Six frames (0.1 s at 60 per second) of each, alternating: every run of one colour
    // between two changes is six frames long.
    std::vector<int> runs{1};
    for (size_t i = 1; i < green.size(); ++i) {
        if (green[i] == green[i - 1])
            ++runs.back();
        else
            runs.push_back(1);
    }
    ASSERT_GE(runs.size(), 4u);
    for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i], 6) << "run " << i;
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(ListRenderTest, ListViewShowsItsItemsOnlyInsideItself) {
    // A 60x40 list at (70, 80) with three 60x30 panels (red, green, blue) one under another:
    // the red one and the top of the green one show, the rest is cut off at the list's edge.
    ui::ListView* list = ui::ListView::create();
    ASSERT_NE(list, nullptr);
    list->setAnchorPoint(Vec2(0, 0));
    list->setPosition(Vec2(70, 80));
    list->setContentSize(Size(60, 40));
    for (Color3B color : {Color3B(255, 0, 0), Color3B(0, 255, 0), Color3B(0, 0, 255)}) {
        ui::Layout* panel = ui::Layout::create();
        panel->setContentSize(Size(60, 30));
        panel->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        panel->setBackGroundColor(color);
        list->pushBackCustomItem(panel);
    }
    scene->addChild(list);
    drawFrame("render_list.png");
    EXPECT_TRUE(colorNear(at(100, 110), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(colorNear(at(100, 85), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(colorNear(at(100, 75), Color4B(0, 0, 0, 255)));  // below the list: cut off
    EXPECT_TRUE(colorNear(at(100, 60), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(colorNear(at(65, 100), Color4B(0, 0, 0, 255)));  // beside it: nothing
    EXPECT_GE(target->getRenderer().getLastFrameStats().clips, 1u);
    EXPECT_EQ(target->getRenderer().getLastFrameStats().rects, 3u);
}

}  // namespace
