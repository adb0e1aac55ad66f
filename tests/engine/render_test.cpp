// What the renderer receives: one command per drawable node in drawing order, carrying the
// world transform and the displayed look; hidden subtrees send nothing.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

using namespace engine;

class RenderTest : public enginetest::EngineTest {
protected:
    // The base fixture goes first, since the director is used right after it. The renderer is
    // connected before the scene starts, so it also sees the frame drawn there.
    void SetUp() override {
        EngineTest::SetUp();
        renderer.setRecording(true);
        director->setRenderer(&renderer);
        scene = startScene();
    }
    // The renderer is a member of the fixture and ends with it, so the director has to let go of
    // the pointer before that happens.
    void TearDown() override {
        director->setRenderer(nullptr);
        EngineTest::TearDown();
    }
    // Runs exactly one frame and returns the renderer's own list. The reference is to be read
    // before the next frame is drawn.
    const std::vector<DrawCommand>& draw() {
        director->mainLoop();
        return renderer.getLastFrameCommands();
    }
    NullRenderer renderer;
    Scene* scene = nullptr;
};

TEST_F(RenderTest, CommandsFollowDrawingOrder) {
    Sprite* parent = Sprite::create("parent.png");
    scene->addChild(parent, 1);
    parent->addChild(Sprite::create("behind.png"), -1);
    parent->addChild(Sprite::create("child.png"), 0);
    scene->addChild(Sprite::create("first.png"), 0);
    std::vector<std::string> textures;
    for (const DrawCommand& c : draw()) textures.push_back(c.texture);
    // "first" at z = 0 goes before "parent" at z = 1. Inside the parent, a child with negative z
    // is drawn before the parent's own picture and the others after it.
    EXPECT_EQ(textures, (std::vector<std::string>{"first.png", "behind.png", "parent.png", "child.png"}));
}

TEST_F(RenderTest, HiddenSubtreeAndEmptyNodesSendNothing) {
    Node* group = Node::create();
    scene->addChild(group);
    group->addChild(Sprite::create("a.png"));
    group->addChild(Sprite::create("b.png"));
    scene->addChild(Sprite::create());  // no picture yet
    scene->addChild(Label::create());   // no text yet
    // Only a.png and b.png count; the group itself and the empty sprite and label have nothing to
    // draw.
    EXPECT_EQ(draw().size(), 2u);
    group->setVisible(false);
    EXPECT_EQ(draw().size(), 0u);
    // Two frames come from the draw() calls here and one from starting the scene in SetUp().
    EXPECT_EQ(renderer.getFramesDrawn(), 3u);
}

TEST_F(RenderTest, SpriteCommandCarriesFrameTransformAndCascadedLook) {
    // The cut-out is 30 x 40 and the untrimmed size 32 x 42. The command has to carry both, along
    // with the rotation and the offset.
    SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::create("sheet.png", Rect(10, 20, 30, 40), true, Vec2(1, -1), Size(32, 42)), "pig.png");
    Node* group = Node::create();
    group->setPosition(100, 200);
    group->setOpacity(128);
    group->setColor(Color3B(255, 0, 0));
    group->setCascadeOpacityEnabled(true);
    scene->addChild(group);
    Sprite* sprite = Sprite::createWithSpriteFrameName("pig.png");
    sprite->setPosition(16, 21);  // anchor at the centre: bottom-left at the group's origin
    sprite->setFlippedX(true);
    sprite->setColor(Color3B(0, 0, 255));
    group->addChild(sprite);

    const auto& commands = draw();
    ASSERT_EQ(commands.size(), 1u);
    const DrawCommand& c = commands[0];
    EXPECT_EQ(c.kind, DrawCommand::Kind::Sprite);
    EXPECT_EQ(c.texture, "sheet.png");
    EXPECT_EQ(c.frameName, "pig.png");
    EXPECT_EQ(c.textureRect, Rect(10, 20, 30, 40));
    EXPECT_TRUE(c.rotated);
    EXPECT_EQ(c.frameOffset, Vec2(1, -1));
    EXPECT_TRUE(c.flippedX);
    EXPECT_EQ(c.contentSize, Size(32, 42));
    // (100, 200) + (16, 21) minus half of 32 x 42 gives (100, 200). The flip travels as a flag and
    // leaves the transform alone, otherwise the origin would move to the right edge.
    Vec2 origin = c.transform.apply(Vec2::ZERO);
    EXPECT_FLOAT_EQ(origin.x, 100);
    EXPECT_FLOAT_EQ(origin.y, 200);
    // The sprite is fully opaque itself, so the group's 128 comes through unchanged. Its blue
    // would turn black if the group's red were multiplied in.
    EXPECT_EQ(c.opacity, 128) << "the group cascades its opacity";
    EXPECT_EQ(c.color, Color3B(0, 0, 255)) << "the group does not cascade its colour";
}

TEST_F(RenderTest, LabelCommandCarriesTheText) {
    Label* label = Label::createWithTTF("New", "res/fonts/keifont.ttf", 22);
    label->setTextColor(Color4B(0, 0, 255, 255));
    label->enableOutline(Color4B::BLACK, 1);
    label->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    scene->addChild(label);
    // The label is sent as text with its font and style, so the renderer does the drawing of the
    // letters.
    const auto& commands = draw();
    ASSERT_EQ(commands.size(), 1u);
    const DrawCommand& c = commands[0];
    EXPECT_EQ(c.kind, DrawCommand::Kind::Label);
    EXPECT_EQ(c.text, "New");
    EXPECT_EQ(c.fontFile, "res/fonts/keifont.ttf");
    EXPECT_FLOAT_EQ(c.fontSize, 22);
    EXPECT_EQ(c.textColor, Color4B(0, 0, 255, 255));
    EXPECT_EQ(c.outlineSize, 1);
    EXPECT_EQ(c.hAlign, TextHAlignment::CENTER);
}

}  // namespace
