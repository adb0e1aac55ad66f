// Finding widgets by path, pressing them as a finger would, and listing the texts on screen.
#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/WidgetPath.h"

namespace uitest {
namespace {

using engine::ui::PressResult;

// Keeps a record of presses beside the tree that addRow builds. Because the rows repeat the names
// of their children, only the row's name in a path tells one button from another.
class WidgetPathTest : public UiTest {
protected:
    // Two rows of the same layout: each a node "row_N" holding a button "buybutton" titled
    // "buy N" and a text "caption".
    engine::Node* addRow(engine::Node* parent, int n, float y) {
        // The row's number goes into its name, the button's title, the caption and the value
        // recorded on a press, so a test can tell from any of them which row it dealt with.
        engine::Node* row = engine::Node::create();
        row->setName("row_" + std::to_string(n));
        row->setContentSize(engine::Size(300, 100));
        row->setPosition(0, y);
        auto* button = engine::ui::Button::create();
        button->setName("buybutton");
        button->setContentSize(engine::Size(100, 50));
        // There is no picture to take a size from, so the button has to keep the 100 x 50 it was
        // given for a press to have something to hit.
        button->ignoreContentAdaptWithSize(false);
        button->setPosition(200, 50);
        button->setTitleText("buy " + std::to_string(n));
        // n is copied into the handler, which runs long after addRow has returned. Only ENDED is
        // recorded, so a press that is cancelled or never released on the button leaves no entry.
        button->addTouchEventListener([this, n](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            if (type == engine::ui::Widget::TouchEventType::ENDED) pressed.push_back(n);
        });
        row->addChild(button);
        auto* caption = engine::ui::Text::create("caption " + std::to_string(n), "", 20);
        caption->setName("caption");
        caption->setPosition(60, 50);
        row->addChild(caption);
        parent->addChild(row);
        return row;
    }
    // Row numbers in the order their buttons were pressed.
    std::vector<int> pressed;
};

TEST_F(WidgetPathTest, PathsNameTheNodeUnderEachNamedNode) {
    addRow(scene, 0, 100);
    addRow(scene, 1, 300);
    frames(1);
    // A part of a path may match at any depth, not just among direct children, and the first match
    // is taken. Both rows hold a "buybutton", and the one in the row added first is found.
    EXPECT_EQ(engine::ui::findByPath(scene, "buybutton"), engine::ui::findByPath(scene, "row_0/buybutton"));
    EXPECT_NE(engine::ui::findByPath(scene, "row_1/buybutton"), engine::ui::findByPath(scene, "row_0/buybutton"));
    EXPECT_EQ(engine::ui::findByPath(scene, "row_1/buybutton")->getParent()->getName(), "row_1");
    // Besides names that do not exist, an empty part makes the whole path fail, whether it stands
    // at the start, in the middle or at the end; it is not skipped.
    for (const char* missing : {"row_2/buybutton", "row_0/nothing", "", "row_0/", "/buybutton", "row_0//buybutton"})
        EXPECT_EQ(engine::ui::findByPath(scene, missing), nullptr) << missing;
    // A part is looked for below the node before it, never that node itself.
    EXPECT_EQ(engine::ui::findByPath(scene, "row_0/row_0"), nullptr);
}

TEST_F(WidgetPathTest, PressReachesOnlyAWidgetAPlayerCouldPress) {
    addRow(scene, 0, 100);
    engine::Node* second = addRow(scene, 1, 300);
    frames(1);
    EXPECT_EQ(engine::ui::pressPath(scene, "row_1/buybutton"), PressResult::PRESSED);
    // The result says PRESSED and the button's own handler has run once, so the press went all the
    // way through and not just as far as finding the widget.
    EXPECT_EQ(pressed, std::vector<int>{1});

    EXPECT_EQ(engine::ui::pressPath(scene, "row_1/caption"), PressResult::DISABLED);  // a text takes no touch
    EXPECT_EQ(engine::ui::pressPath(scene, "row_9/buybutton"), PressResult::MISSING);
    // The row is hidden, not the button. The answer has to take the nodes above the widget into
    // account.
    second->setVisible(false);
    EXPECT_EQ(engine::ui::pressPath(scene, "row_1/buybutton"), PressResult::HIDDEN);
    second->setVisible(true);
    auto* button = dynamic_cast<engine::ui::Widget*>(engine::ui::findByPath(scene, "row_1/buybutton"));
    button->setTouchEnabled(false);
    EXPECT_EQ(engine::ui::pressPath(scene, "row_1/buybutton"), PressResult::DISABLED);
    // Put back so that the cover is the only thing left that can stop the next press.
    button->setTouchEnabled(true);
    // Something in front takes the touch.
    auto* cover = engine::ui::Widget::create();
    cover->setContentSize(engine::Size(640, 1136));
    // The cover has to accept touches to be in the way. Its z-order of 10 puts it in front of the
    // rows.
    cover->setTouchEnabled(true);
    scene->addChild(cover, 10);
    frames(1);
    EXPECT_EQ(engine::ui::pressPath(scene, "row_1/buybutton"), PressResult::COVERED);
    // Still the one press from the start: none of the refused attempts reached the handler.
    EXPECT_EQ(pressed, std::vector<int>{1});
}

TEST_F(WidgetPathTest, PressScrollsAListUntilTheWidgetIsInView) {
    auto* list = engine::ui::ListView::create();
    list->setContentSize(engine::Size(300, 150));
    list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scene->addChild(list);
    for (int n = 0; n < 6; ++n) {
        auto* item = engine::ui::Widget::create();
        item->setContentSize(engine::Size(300, 100));
        // The row sits inside the item, so the button is three levels below the list's inner
        // container and pressPath has to find the list further up.
        addRow(item, n, 0);
        list->pushBackCustomItem(item);
    }
    frames(1);
    // Six items of 100 in a view of 150 start with the container at 150 - 600 = -450. Row 5 is the
    // lowest, at 0..100 in the container, so it lies well below the view until the list is
    // scrolled.
    EXPECT_EQ(engine::ui::pressPath(scene, "row_5/buybutton"), PressResult::PRESSED);
    EXPECT_EQ(pressed, std::vector<int>{5});
    // The list now shows that row, and the first one is scrolled away.
    std::vector<std::string> shown;
    for (const engine::ui::ShownText& text : engine::ui::shownTexts(scene)) shown.push_back(text.text);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "buy 5"), shown.end());
    // With row 5 in view, row 0 is over 400 above the bottom of the list. It is still a visible
    // node, so its absence shows that texts clipped away by the list are left out.
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "buy 0"), shown.end());
}

TEST_F(WidgetPathTest, ShownTextsComeInDrawingOrder) {
    // Frame and design size are made equal, so one unit is one pixel and it is plain what lies on
    // the screen: both rows do, the text at 5000, 5000 does not.
    director->setFrameSize(640, 1136);
    director->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::FIXED_WIDTH);
    engine::Node* back = addRow(scene, 0, 100);
    addRow(scene, 1, 300);
    back->setLocalZOrder(5);  // drawn last
    auto* hidden = engine::ui::Text::create("hidden", "", 20);
    hidden->setVisible(false);
    scene->addChild(hidden);
    auto* offScreen = engine::ui::Text::create("far away", "", 20);
    offScreen->setPosition(5000, 5000);
    scene->addChild(offScreen);
    auto* empty = engine::ui::Text::create("", "", 20);
    scene->addChild(empty);
    frames(1);
    std::vector<std::string> shown;
    for (const engine::ui::ShownText& text : engine::ui::shownTexts(scene)) shown.push_back(text.text);
    // Row 1 comes first because the raised row 0 is drawn after it. Inside a row the button was
    // added before the caption, so its title leads. The hidden, the far away and the empty text
    // are missing.
    EXPECT_EQ(shown, (std::vector<std::string>{"buy 1", "caption 1", "buy 0", "caption 0"}));
}

}  // namespace
}  // namespace uitest
