// The layout loader: a fixture layout with every node type and a timeline, the faults a
// layout file can have (missing, malformed, unknown types, wrong property types), and the
// parsed documents it keeps between builds.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <typeinfo>

#include "engine/loader/ActionTimeline.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/sheets/ParticleSystem.h"
#include "engine/ui/UI.h"
#include "tests/ui/UiFixture.h"

namespace uitest {
namespace {

using engine::Color3B;
using engine::Node;
using engine::Size;
using engine::loader::ActionTimeline;
using engine::loader::LayoutLoader;
namespace ui = engine::ui;

// Searches depth first, a node before its children, and returns the first match. If a name occurs
// twice, the one met first in child order wins; null means the name is nowhere in the tree.
Node* find(Node* root, const std::string& name) {
    if (root->getName() == name) return root;
    for (Node* c : root->getChildren()) {
        if (Node* n = find(c, name)) return n;
    }
    return nullptr;
}

// Gives each test the fixture layouts and the sprite frames they name. The frame sizes matter:
// expected content sizes such as 30 x 30 for the image and 120 x 60 for the button follow from
// them.
class LoaderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        LayoutLoader::addSearchDirectory(UI_FIXTURE_DIR);
        addFrame("pig_00.png", 40, 40);
        addFrame("pig_01.png", 40, 40);
        addFrame("icon.png", 30, 30);
        addFrame("btn_n.png", 120, 60);
        addFrame("btn_p.png", 120, 60);
        addFrame("btn_d.png", 120, 60);
        addFrame("bar.png", 200, 20);
    }
    template <class T>
    T* get(Node* root, const std::string& name) {
        // The checks here are EXPECT because ASSERT cannot be used in a function that returns a
        // value. A missing node fails both, since casting null gives null again.
        Node* n = find(root, name);
        EXPECT_NE(n, nullptr) << name;
        T* t = dynamic_cast<T*>(n);
        EXPECT_NE(t, nullptr) << name << " has the wrong type";
        return t;
    }
};

TEST_F(LoaderTest, BuildsEveryNodeTypeWithItsProperties) {
    Node* root = LayoutLoader::createNode("ui_all");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "ui_all");
    EXPECT_EQ(root->getContentSize(), Size(640, 960));
    // The streamed logs.front() is evaluated only when the check fails, that is when there is at
    // least one log line, so an empty list does no harm.
    EXPECT_TRUE(logs.empty()) << logs.front();

    auto* layer = get<engine::Layer>(root, "layer");
    EXPECT_EQ(layer->getLocalZOrder(), 2);

    auto* sprite = get<engine::Sprite>(root, "sprite");
    EXPECT_EQ(sprite->getSpriteFrameName(), "pig_00.png");
    EXPECT_EQ(sprite->getPosition(), Vec2(100, 200));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(sprite->getScaleX(), 2);
    EXPECT_EQ(sprite->getScaleY(), 3);
    EXPECT_EQ(sprite->getRotation(), 45);
    EXPECT_EQ(sprite->getOpacity(), 128);
    EXPECT_EQ(sprite->getColor(), Color3B(255, 128, 0));
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_EQ(sprite->getTag(), 7);

    auto* image = get<ui::ImageView>(root, "image");
    EXPECT_FALSE(image->isVisible());
    EXPECT_EQ(image->getContentSize(), Size(30, 30));
    // Both pictures are 30 high, but this one has a size of its own in the layout, which must win
    // over the size of its frame.
    EXPECT_EQ(get<ui::ImageView>(root, "stretched")->getContentSize(), Size(90, 30));

    auto* button = get<ui::Button>(root, "buy");
    EXPECT_EQ(button->getNormalTextureName(), "btn_n.png");
    EXPECT_EQ(button->getPressedTextureName(), "btn_p.png");
    EXPECT_EQ(button->getDisabledTextureName(), "btn_d.png");
    EXPECT_EQ(button->getContentSize(), Size(120, 60));
    EXPECT_EQ(button->getTitleText(), "OK");
    EXPECT_EQ(button->getTitleFontSize(), 18);
    EXPECT_EQ(button->getTitleColor(), Color3B(255, 0, 0));
    EXPECT_TRUE(button->isPressedActionEnabled());
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_FALSE(button->isButton());
    EXPECT_FALSE(button->isGray());

    auto* caption = get<ui::Text>(root, "caption");
    EXPECT_EQ(caption->getString(), "Hello");
    EXPECT_EQ(caption->getFontName(), "font.ttf");
    EXPECT_EQ(caption->getFontSize(), 20);
    EXPECT_EQ(caption->getTextColor(), engine::Color4B(1, 2, 3, 4));
    EXPECT_EQ(caption->getVirtualRenderer()->getOutlineSize(), 1);
    EXPECT_EQ(caption->getVirtualRenderer()->getOutlineColor(), engine::Color4B(37, 18, 18, 255));
    EXPECT_EQ(caption->getTextHorizontalAlignment(), engine::TextHAlignment::CENTER);
    // Prepared for fitting: the rendered width (5 x 10, plus the outline) and no length yet.
    EXPECT_EQ(caption->getFitWidth(), 52);
    EXPECT_EQ(caption->getFitLength(), 0u);
    EXPECT_EQ(get<ui::Text>(root, "inner_text")->getFitWidth(), 40);
    // A sized text follows its string until code switches content adaptation off.
    auto* line = get<ui::Text>(root, "line");
    EXPECT_EQ(line->getContentSize(), Size(15, 10));
    // Switching adaptation off brings back the size from the layout, so the loader must have
    // handed it over even though the text did not use it at first.
    line->ignoreContentAdaptWithSize(false);
    EXPECT_EQ(line->getContentSize(), Size(200, 50));
    EXPECT_EQ(line->getVirtualRenderer()->getDimensions(), Size(200, 50));
    auto* box = get<ui::Text>(root, "box");
    // Unlike the line above, this text comes out of the loader with its fixed size already in
    // force.
    EXPECT_FALSE(box->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(box->getContentSize(), Size(300, 80));

    auto* panel = get<ui::Layout>(root, "panel");
    EXPECT_EQ(panel->getBackGroundColorType(), ui::Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 100);
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_TRUE(panel->isTouchEnabled());
    EXPECT_EQ(panel->getColor(), Color3B::WHITE);  // switched on by the layout: no tint

    auto* scroll = get<ui::ScrollView>(root, "scroll");
    EXPECT_EQ(scroll->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(600, 200));
    EXPECT_TRUE(scroll->isBounceEnabled());
    // Children listed under a scroll view must land in its inner container, the part that moves.
    // Added to the view itself they would stay put while the rest scrolls.
    EXPECT_EQ(scroll->getChildByName("in_scroll")->getParent(), scroll->getInnerContainer());

    auto* list = get<ui::ListView>(root, "list");
    ASSERT_EQ(list->getItems().size(), 3u);
    EXPECT_EQ(list->getItemsMargin(), 4);
    EXPECT_EQ(list->getGravity(), ui::ListView::Gravity::LEFT);
    EXPECT_EQ(list->getItem(0)->getName(), "row0");
    // List items have to be widgets, so the loader puts a plain node into a wrapper of the same
    // size. Code that wants the node itself must go one level down, as the next line does.
    EXPECT_EQ(list->getItem(2)->getContentSize(), Size(50, 50));  // the plain node, wrapped
    EXPECT_EQ(list->getItem(2)->getChildByName("plain")->getContentSize(), Size(50, 50));
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 300));

    auto* pages = get<ui::PageView>(root, "pages");
    EXPECT_EQ(pages->getPages().size(), 2u);
    EXPECT_EQ(pages->getPages().at(1)->getContentSize(), Size(300, 200));

    auto* bar = get<ui::LoadingBar>(root, "bar");
    EXPECT_EQ(bar->getPercent(), 100);
    EXPECT_EQ(bar->getDirection(), ui::LoadingBar::Direction::RIGHT);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));

    // An included layout: its root, renamed and placed by the including node.
    auto* included = get<ui::Layout>(root, "included");
    EXPECT_EQ(included->getPosition(), Vec2(5, 6));
    EXPECT_EQ(included->getContentSize(), Size(100, 40));
    // The child comes from the other file, which shows that renaming and placing the included root
    // left its content alone.
    EXPECT_NE(included->getChildByName("label"), nullptr);
}

TEST_F(LoaderTest, LoadedWidgetsTakeTouchesInDrawingOrder) {
    Node* root = LayoutLoader::createNode("ui_all");
    ASSERT_NE(root, nullptr);
    // The tree has to be in the running scene before a tap can reach its widgets.
    scene->addChild(root);
    auto* button = dynamic_cast<ui::Button*>(find(root, "buy"));
    auto* panel = dynamic_cast<ui::Layout*>(find(root, "panel"));
    std::string buttonEvents, panelEvents;
    record(button, buttonEvents);
    record(panel, panelEvents);
    // The full-screen panel comes later in the file: it is in front and swallows the tap.
    tap(Vec2(320, 100));
    EXPECT_EQ(panelEvents, "BEK");
    EXPECT_EQ(buttonEvents, "");
    // The second tap is at the same point. Only the panel's visibility has changed, so the events
    // now reaching the button prove that a hidden widget does not swallow touches.
    panel->setVisible(false);
    tap(Vec2(320, 100));
    EXPECT_EQ(buttonEvents, "BEK");
}

TEST_F(LoaderTest, TimelineInterpolatesKeyframesAndCallsBackOnTheLastFrame) {
    Node* root = LayoutLoader::createNode("ui_all");
    ActionTimeline* timeline = LayoutLoader::createTimeline("ui_all");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(timeline, nullptr);
    // The length is 60 frames, the base for all the frame sums in this test and in the looping
    // one.
    EXPECT_EQ(timeline->getDuration(), 60);
    scene->addChild(root);
    // The timeline runs as an action on the layout's root, and its tracks find their nodes by name
    // below that root. It must come from the same layout as the tree, or the names will not match.
    root->runAction(timeline);
    EXPECT_TRUE(logged("\"nobody\""));  // a track naming no node is reported, not fatal
    int ends = 0;
    // The callback is set before playing starts, so that the count covers the whole pass.
    timeline->setLastFrameCallFunc([&ends] { ++ends; });
    timeline->gotoFrameAndPlay(0, false);
    auto* sprite = dynamic_cast<engine::Sprite*>(find(root, "sprite"));
    auto* image = dynamic_cast<ui::ImageView*>(find(root, "image"));
    EXPECT_EQ(sprite->getPosition(), Vec2(0, 0));  // frame 0 shows at once
    EXPECT_EQ(sprite->getOpacity(), 0);

    struct At {
        int frame;
        Vec2 position;
        uint8_t opacity;
        const char* spriteFrame;
        bool imageVisible;
        float imageScale;
        Color3B color;
    };
    // Values between two keyframes are linear. The position goes from (0, 0) to (100, 50) in 30
    // frames, so frame 5 gives 100 x 5 / 30 = 16.6667 and 50 x 5 / 30 = 8.3333. The colour needs
    // all 60 frames: at 45 it is 255 x 45 / 60 = 191.25, stored as 191. Picture names cannot be
    // blended and switch at their keyframe.
    const At checks[] = {
            // Before its first keyframe the image holds that keyframe's values; the colour runs
            // from its key at 0 to its key at 60, past the keyframe at 30 that does not set it.
            {5, {16.6667f, 8.3333f}, 43, "pig_00.png", true, 1.0f, {21, 21, 21}},
            {15, {50, 25}, 128, "pig_00.png", true, 1.5f, {64, 64, 64}},
            {30, {100, 50}, 255, "pig_01.png", false, 2.0f, {128, 128, 128}},
            {45, {100, 100}, 255, "pig_01.png", false, 2.0f, {191, 191, 191}},
    };
    int at = 0;
    for (const At& c : checks) {
        SCOPED_TRACE(c.frame);
        // The table holds absolute frames while frames() advances by a number of them, so only the
        // difference is run: 5, 10, 15 and 15.
        frames(c.frame - at);
        at = c.frame;
        EXPECT_EQ(timeline->getCurrentFrame(), c.frame);
        EXPECT_NEAR(sprite->getPositionX(), c.position.x, 1e-3);
        EXPECT_NEAR(sprite->getPositionY(), c.position.y, 1e-3);
        // Opacity is a whole number, so an exact value such as 42.5 at frame 5 may land on either
        // side; hence the tolerance of 1.
        EXPECT_NEAR(sprite->getOpacity(), c.opacity, 1);
        EXPECT_EQ(sprite->getSpriteFrameName(), c.spriteFrame);
        EXPECT_EQ(sprite->getColor(), c.color);
        EXPECT_EQ(image->isVisible(), c.imageVisible);
        EXPECT_NEAR(image->getScale(), c.imageScale, 1e-4);
    }
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(timeline->isPlaying());
    // 45 + 15 reaches frame 60. The end callback comes with that very frame and playing stops
    // there, not one frame later.
    frames(15);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 60);
    EXPECT_EQ(sprite->getPosition(), Vec2(100, 150));
    frames(30);
    EXPECT_EQ(ends, 1);  // played once: it stays on the end frame

    // A finished timeline can still be sent back to an earlier frame. The values show at once
    // without a step, and the five frames after it must not move the sprite.
    timeline->gotoFrameAndPause(15);
    EXPECT_EQ(sprite->getPosition(), Vec2(50, 25));
    frames(5);
    EXPECT_EQ(sprite->getPosition(), Vec2(50, 25));
}

TEST_F(LoaderTest, LoopingTimelineCallsBackEveryPass) {
    Node* root = LayoutLoader::createNode("ui_all");
    ActionTimeline* timeline = LayoutLoader::createTimeline("ui_all");
    scene->addChild(root);
    root->runAction(timeline);
    int ends = 0;
    timeline->setLastFrameCallFunc([&ends] { ++ends; });
    timeline->gotoFrameAndPlay(0);  // loops by default
    // 150 frames are two passes of 60 and 30 more, hence two callbacks and a current frame of 30.
    frames(150);
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
}

TEST_F(LoaderTest, LastFrameCallbackMayRemoveTheAnimatedLayout) {
    // The mating show removes its layout from its own last-frame callback.
    Node* root = LayoutLoader::createNode("ui_all");
    ActionTimeline* timeline = LayoutLoader::createTimeline("ui_all");
    scene->addChild(root);
    root->runAction(timeline);
    bool done = false;
    timeline->setLastFrameCallFunc([&] {
        // This takes the target away while its own action is still being stepped, so the engine
        // has to keep both alive until the callback returns.
        root->removeFromParent();
        done = true;
    });
    timeline->gotoFrameAndPlay(0, false);
    // Ten frames more than the timeline has, so the steps after the removal are covered too.
    frames(70);
    EXPECT_TRUE(done);
    // Only the flag and the scene are read from here on. The root and its timeline may be gone
    // after the removal and must not be touched.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// A layout without animation still gives a timeline that can be run, with no tracks and a length
// of 0. Null is kept for files that cannot be read, as the next test shows.
TEST_F(LoaderTest, LayoutWithoutTimelineGivesAnEmptyOne) {
    ActionTimeline* timeline = LayoutLoader::createTimeline("ui_row");
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getDuration(), 0);
    EXPECT_TRUE(timeline->getTracks().empty());
}

TEST_F(LoaderTest, UnreadableFilesAreLoggedAndGiveNull) {
    struct Case {
        const char* name;
        const char* logPart;
    };
    const Case cases[] = {
            {"no_such_layout", "no layout file for \"no_such_layout\""},
            {"ui_malformed", "\"ui_malformed\" is not valid JSON"},
            {"ui_noroot", "\"ui_noroot\" has no \"root\""},
            {"ui_malformed.csb", "\"ui_malformed\" is not valid JSON"},  // the editor's name, same layout
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count at the end of each case is exact, so lines from the case before must go first.
        logs.clear();
        EXPECT_EQ(LayoutLoader::createNode(c.name), nullptr);
        // The second attempt has to fail and log on its own: a failed reading leaves nothing
        // behind for it to use.
        EXPECT_EQ(LayoutLoader::createTimeline(c.name), nullptr);
        EXPECT_TRUE(logged(c.logPart));
        EXPECT_EQ(logs.size(), 2u);  // one line per attempt
    }
    EXPECT_EQ(LayoutLoader::createNodeFromString("", "empty"), nullptr);
    // An unknown type at the root leaves nothing to return, so the result is null. The same fault
    // in a child only drops that child, as the next test shows.
    EXPECT_EQ(LayoutLoader::createNodeFromString("{\"root\": {\"type\": \"Nope\"}}", "badroot"), nullptr);
    EXPECT_TRUE(logged("badroot"));
}

TEST_F(LoaderTest, BadNodesAreLeftOutAndBadPropertiesSkipped) {
    Node* root = LayoutLoader::createNode("ui_bad_nodes");
    ASSERT_NE(root, nullptr);
    // Unknown type (with its children), no type, not an object: left out; the rest is built.
    EXPECT_EQ(find(root, "alien"), nullptr);
    EXPECT_EQ(find(root, "alien_child"), nullptr);
    EXPECT_EQ(find(root, "typeless"), nullptr);
    EXPECT_TRUE(logged("node \"alien\" (Widget3D): unknown node type"));
    EXPECT_TRUE(logged("node \"typeless\" has no \"type\""));
    EXPECT_TRUE(logged("a node must be a JSON object"));

    auto* text = dynamic_cast<ui::Text*>(find(root, "wrong_types"));
    ASSERT_NE(text, nullptr);
    // Two kinds of fault share this loop. "sparkle" and "fontName" are names a Text does not know;
    // the others are known names with a value of the wrong type. The messages differ only in the
    // word "unknown", so the expected text starts at the node's name to keep them apart.
    for (const char* property : {"\"text\"", "\"fontSize\"", "\"position\"", "\"visible\"", "\"opacity\"", "\"color\"",
                                 "\"tag\"", "\"hAlign\"", "\"size\"", "\"sparkle\"", "\"fontName\""}) {
        EXPECT_TRUE(logged(std::string("node \"wrong_types\" (Text): ") +
                           (std::string(property) == "\"sparkle\"" || std::string(property) == "\"fontName\""
                                    ? "unknown property "
                                    : "property ") +
                           property))
                << property;
    }
    // A skipped property leaves the default of a new text: empty string, origin, visible, fully
    // opaque.
    EXPECT_EQ(text->getString(), "");
    EXPECT_EQ(text->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->getOpacity(), 255);
    EXPECT_EQ(text->getLocalZOrder(), 3);  // the good property next to them still applies

    // A picture that does not exist leaves an empty sprite under its name.
    auto* sprite = dynamic_cast<engine::Sprite*>(find(root, "missing_picture"));
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(logged("\"nowhere.png\""));
    EXPECT_NE(find(root, "kept"), nullptr);
    EXPECT_TRUE(logged("property \"children\" must be"));

    ActionTimeline* timeline = LayoutLoader::createTimeline("ui_bad_nodes");
    ASSERT_NE(timeline, nullptr);
    // One track lacks its node name or frames and is dropped whole. The other is well formed and
    // stays, but loses its bad keyframe and ends up empty. Code walking the tracks must therefore
    // cope with a track that has no keyframes.
    EXPECT_EQ(timeline->getTracks().size(), 1u);
    EXPECT_TRUE(timeline->getTracks()[0].keyframes.empty());
    EXPECT_TRUE(logged("a track needs a \"node\" name and a \"frames\" array"));
    EXPECT_TRUE(logged("a keyframe needs a \"frame\" number"));
}

TEST_F(LoaderTest, ParticleSystemsComeFromTheirDescriptionOrStandInEmpty) {
    // The layout is put together in code because the particle file needs its full path, known only
    // from the build's fixture directory. The second system names a file that does not exist.
    const std::string json = std::string("{\"root\": {\"type\": \"Node\", \"children\": [") +
                             "{\"type\": \"ParticleSystem\", \"name\": \"sparkle\", \"file\": \"" + UI_FIXTURE_DIR +
                             "/ui_sparkle.plist\", \"autoRemove\": true, \"positionType\": \"grouped\"}," +
                             "{\"type\": \"ParticleSystem\", \"name\": \"gone\", \"file\": \"no_such.plist\"}]}}";
    Node* root = LayoutLoader::createNodeFromString(json, "particles");
    ASSERT_NE(root, nullptr);
    auto* sparkle = dynamic_cast<engine::ParticleSystem*>(root->getChildByName("sparkle"));
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getTotalParticles(), 20);
    EXPECT_TRUE(sparkle->isAutoRemoveOnFinish());
    EXPECT_EQ(sparkle->getPositionType(), engine::ParticleSystem::PositionType::GROUPED);
    Node* gone = root->getChildByName("gone");
    // A plain node takes the place of the missing system. Lookups by name and child order still
    // work, but a cast to ParticleSystem gives null and has to be checked.
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(dynamic_cast<engine::ParticleSystem*>(gone), nullptr);
    EXPECT_TRUE(logged("node \"gone\" (ParticleSystem): no particle description \"no_such.plist\""));
}

TEST_F(LoaderTest, IncludeLoopsAreCutOff) {
    Node* root = LayoutLoader::createNode("ui_loop_a");
    // The cut drops only the include that goes too deep; the levels already built are returned.
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(logged("deeper than 8 levels"));
    int depth = 0;
    // Follows the first child down and counts the steps. An include that leads back to itself
    // would never end, so the depth must be exactly the limit of 8 named in the log.
    for (Node* n = root; !n->getChildren().empty(); n = n->getChildren().front()) ++depth;
    EXPECT_EQ(depth, 8);
}

// What a build set on every node of the tree, children in order, for comparing two builds.
void describe(Node* node, std::ostringstream& out, int depth = 0) {
    // typeid on the dereferenced node gives its actual class, so a Text built as a plain Node
    // would show. The spelling of these names depends on the compiler, so compare descriptions
    // only within one run.
    out << std::string(static_cast<size_t>(depth), ' ') << typeid(*node).name() << " \"" << node->getName() << "\" tag "
        << node->getTag() << " at " << node->getPositionX() << "," << node->getPositionY() << " size "
        << node->getContentSize().width << "x" << node->getContentSize().height << " anchor "
        << node->getAnchorPoint().x << "," << node->getAnchorPoint().y << " scale " << node->getScaleX() << ","
        << node->getScaleY() << " rotation " << node->getRotation() << " z " << node->getLocalZOrder() << " visible "
        << node->isVisible() << " opacity " << static_cast<int>(node->getOpacity());
    // Text and touch state exist only on some classes and are added where the cast succeeds.
    if (auto* text = dynamic_cast<ui::Text*>(node)) out << " text \"" << text->getString() << "\"";
    if (auto* widget = dynamic_cast<ui::Widget*>(node)) out << " touch " << widget->isTouchEnabled();
    out << "\n";
    // The growing indent puts the nesting into the text, so the same nodes under different parents
    // do not compare equal.
    for (Node* child : node->getChildren()) describe(child, out, depth + 1);
}

// Returns the whole tree as one string, so that a failed comparison prints the lines that differ.
std::string describe(Node* node) {
    std::ostringstream out;
    describe(node, out);
    return out.str();
}

TEST_F(LoaderTest, KeptDocumentsBuildTheSameTreesAsAFreshParse) {
    // Earlier tests in the same process may have left documents behind; without this the first
    // build might not read the file at all.
    LayoutLoader::forgetParsedLayouts();
    const std::string path = LayoutLoader::findLayoutFile("ui_all");
    ASSERT_FALSE(path.empty());
    // The reference tree is parsed from the file's text and so does not depend on a kept document.
    Node* fresh =
            LayoutLoader::createNodeFromString(engine::FileUtils::getInstance()->getStringFromFile(path), "ui_all");
    ASSERT_NE(fresh, nullptr);
    const std::string expected = describe(fresh);

    Node* first = LayoutLoader::createNode("ui_all");
    ASSERT_NE(first, nullptr);
    const size_t kept = LayoutLoader::getParsedLayoutCount();
    // At least one and not exactly one, because this layout includes another, which may be kept as
    // well.
    EXPECT_GE(kept, 1u);
    // A tree changed after its build leaves the kept document as it was.
    first->setPosition(12, 34);
    first->removeAllChildren();
    Node* second = LayoutLoader::createNode("ui_all");
    ASSERT_NE(second, nullptr);
    // Only the parsed document is shared. Each build makes new nodes, so a caller may change or
    // remove its tree freely.
    EXPECT_NE(second, first);
    EXPECT_EQ(describe(second), expected);
    EXPECT_EQ(LayoutLoader::getParsedLayoutCount(), kept);  // read once, not again
    // The timeline comes from the same kept document.
    ActionTimeline* timeline = LayoutLoader::createTimeline("ui_all");
    ASSERT_NE(timeline, nullptr);
    EXPECT_GT(timeline->getDuration(), 0);
    EXPECT_EQ(LayoutLoader::getParsedLayoutCount(), kept);
}

TEST_F(LoaderTest, ALayoutFileWrittenAgainIsReadAfresh) {
    namespace fs = std::filesystem;
    // The process id keeps two test runs on one machine out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("pigfarm-loader-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    LayoutLoader::addSearchDirectory(dir.string());
    LayoutLoader::forgetParsedLayouts();
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next build looks at the file.
    auto write = [&](const std::string& json) { std::ofstream(dir / "rewritten.json", std::ios::trunc) << json; };
    auto childName = [](Node* root) {
        return root->getChildren().empty() ? std::string() : root->getChildren().front()->getName();
    };

    struct Step {
        const char* json;   // the file's content at this step
        const char* child;  // the name of the root's child built from it; null: no tree
    };
    // Each text differs in length from the one before it. Two writes may fall within one tick of
    // the file clock, but the size still tells them apart.
    const Step steps[] = {
            {R"({"root": {"type": "Node", "children": [{"type": "Node", "name": "first"}]}})", "first"},
            {R"({"root": {"type": "Node", "children": [{"type": "Node", "name": "second one"}]}})", "second one"},
            {R"({"root": {"type": "Node", "children": [)", nullptr},  // broken: logged, not kept
            {R"({"root": {"type": "Node", "children": [{"type": "Node", "name": "mended"}]}})", "mended"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.json);
        write(step.json);
        logs.clear();
        // Two builds per step: for a good file the second can use the kept document, for a broken
        // one it must read and fail again. That makes 0 or 2 log lines.
        for (int build = 0; build < 2; ++build) {
            Node* root = LayoutLoader::createNode("rewritten");
            if (!step.child) {
                EXPECT_EQ(root, nullptr);
                EXPECT_TRUE(logged("\"rewritten\" is not valid JSON"));
            } else {
                ASSERT_NE(root, nullptr);
                EXPECT_EQ(childName(root), step.child);
            }
        }
        // A broken file is reported at every attempt, as it is read every time.
        EXPECT_EQ(logs.size(), step.child ? 0u : 2u);
    }
    fs::remove_all(dir);
}

// Unknown properties are a fault of the file: reported at the first build from each reading
// of it, not at every popup built from the kept document, and again once the file changes.
TEST_F(LoaderTest, UnknownPropertiesAreReportedOncePerReadingOfTheFile) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("pigfarm-loader-unknown-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    LayoutLoader::addSearchDirectory(dir.string());
    LayoutLoader::forgetParsedLayouts();
    auto write = [&](const std::string& file, const std::string& json) {
        std::ofstream(dir / file, std::ios::trunc) << json;
    };
    // The outer layout includes the inner one, and each has one unknown property of its own, so
    // the reports can be counted per file.
    write("inner_odd.json", R"({"root": {"type": "Node", "name": "inner", "glow": 1}})");
    write("outer_odd.json", R"({"root": {"type": "Node", "sparkle": true,
                                 "children": [{"type": "Include", "layout": "inner_odd"}]}})");

    struct Step {
        const char* what;
        // A function, because the steps differ in kind: leave things alone, rewrite a file, or
        // forget the kept documents.
        std::function<void()> before;  // what changes before the three builds
        size_t sparkle;                // reports of the outer file's unknown property
        size_t glow;                   // reports of the included file's one
    };
    // The order matters, as each step starts from the documents the last one left. Writing the
    // inner file again brings back only its own report (0 and 1), since the outer document is
    // still kept. Forgetting both brings back both reports, though neither file has changed.
    const Step steps[] = {
            {"first reading", [] {}, 1u, 1u},
            {"kept documents", [] {}, 0u, 0u},
            {"the included file written again",
             [&] { write("inner_odd.json", R"({"root": {"type": "Node", "name": "inner2", "glow": 2}})"); }, 0u, 1u},
            {"both forgotten", [] { LayoutLoader::forgetParsedLayouts(); }, 1u, 1u},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.before();
        logs.clear();
        // Three builds in a row, so that a report made at each build would count 3 instead of 1.
        for (int build = 0; build < 3; ++build) {
            Node* root = LayoutLoader::createNode("outer_odd");
            ASSERT_NE(root, nullptr);
            ASSERT_EQ(root->getChildrenCount(), 1u);  // the include is built every time
        }
        EXPECT_EQ(loggedCount("unknown property \"sparkle\""), step.sparkle);
        EXPECT_EQ(loggedCount("unknown property \"glow\""), step.glow);
    }
    // A layout built from a string is read each time, and reported each time.
    logs.clear();
    // Both strings carry the same name, "odd". It serves the messages only and does not make the
    // second build reuse the first reading.
    for (int build = 0; build < 2; ++build)
        ASSERT_NE(LayoutLoader::createNodeFromString(R"({"root": {"type": "Node", "sparkle": 1}})", "odd"), nullptr);
    EXPECT_EQ(loggedCount("unknown property \"sparkle\""), 2u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace uitest
