// Scroll, list and page views: item layout, the ends the inner container is kept between,
// drag scrolling through the dispatcher, and touches on items outside the visible area.
#include "engine/ui/UI.h"
#include "tests/ui/UiFixture.h"

namespace uitest {
namespace {

using engine::Size;
using engine::ui::Button;
using engine::ui::Layout;
using engine::ui::ListView;
using engine::ui::PageView;
using engine::ui::ScrollView;
using engine::ui::Widget;

// Sets a size and nothing else, so the boxes the tests expect can be worked out from the two
// numbers given here.
Layout* panel(float w, float h) {
    Layout* l = Layout::create();
    l->setContentSize(Size(w, h));
    return l;
}

class ScrollTest : public UiTest {
protected:
    // A vertical list at (100, 100), 200 x 300, of ten 200 x 100 buttons: it covers
    // x 100..300, y 100..400 and its inner container is 1000 high.
    ListView* addTallList() {
        // Registered before the buttons are made, because they look the picture up by name. Each
        // row takes its 200 x 100 size from it, and ten of them stacked without a margin give the
        // 1000 high inner container.
        addFrame("row.png", 200, 100);
        ListView* list = ListView::create();
        list->setContentSize(Size(200, 300));
        list->setPosition(Vec2(100, 100));
        for (int i = 0; i < 10; ++i) {
            Button* row = Button::create("row.png", "", "", Widget::TextureResType::PLIST);
            row->setName("row" + std::to_string(i));
            list->pushBackCustomItem(row);
        }
        // In the running scene the list gets touches and frame updates, which the drag and timed
        // scroll tests depend on.
        scene->addChild(list);
        return list;
    }
};

TEST_F(ScrollTest, VerticalListStacksItemsFromTheTopWithMarginAndGravity) {
    ListView* list = ListView::create();
    list->setContentSize(Size(200, 300));
    list->setItemsMargin(10);
    // Different sizes and anchors: placement goes by the items' boxes.
    Layout* a = panel(200, 100);
    Layout* b = panel(100, 50);
    // With a centred anchor this panel's position is 50 right of and 25 above its box corner, so
    // the checks below read bounding boxes, not positions.
    b->setAnchorPoint(Vec2(0.5f, 0.5f));
    Button* c = Button::create();
    // Without this the button would size itself from its content, and it has neither picture nor
    // title; the 150 x 100 set next would not hold.
    c->ignoreContentAdaptWithSize(false);
    c->setContentSize(Size(150, 100));
    for (Widget* w : std::initializer_list<Widget*>{a, b, c}) list->pushBackCustomItem(w);

    struct Case {
        ListView::Gravity gravity;
        // Left edge of each item in list order. Centred, a narrower item gets half of the spare
        // width: (200 - 100) / 2 = 50 for b and (200 - 150) / 2 = 25 for c. To the right it gets
        // all of it: 100 and 50.
        float x[3];
    };
    const Case cases[] = {
            {ListView::Gravity::CENTER_HORIZONTAL, {0, 50, 25}},
            {ListView::Gravity::LEFT, {0, 0, 0}},
            {ListView::Gravity::RIGHT, {0, 100, 50}},
    };
    // Worked down from the view's top at 300: a ends at 300 - 100 = 200, b at 200 - 10 - 50 = 140,
    // c at 140 - 10 - 100 = 30. The margin goes between items only, so the total is 250 + 2 * 10 =
    // 270.
    const float bottoms[3] = {200, 140, 30};  // 270 of items in a 300 high view: from the top
    for (const Case& k : cases) {
        // Changed with the items already in place and no frame run before the boxes are read, so
        // the new gravity has to show in them at once.
        list->setGravity(k.gravity);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const engine::Rect box = list->getItem(i)->getBoundingBox();
            EXPECT_FLOAT_EQ(box.origin.x, k.x[i]);
            EXPECT_FLOAT_EQ(box.origin.y, bottoms[i]);
        }
    }
    // The items need only 270, yet the inner container stays as high as the view. Were it 270, the
    // stack would hang from the wrong height.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 300));
    EXPECT_EQ(list->getItem(0)->getParent(), list->getInnerContainer());
}

TEST_F(ScrollTest, HorizontalListRunsLeftToRight) {
    ListView* list = ListView::create();
    list->setDirection(ScrollView::Direction::HORIZONTAL);
    list->setContentSize(Size(300, 100));
    list->setItemsMargin(5);
    for (float w : {100.0f, 120.0f, 140.0f}) list->pushBackCustomItem(panel(w, 60));
    // 100 + 120 + 140 of items and two margins of 5 make 370, wider than the view's 300, so there
    // is something to scroll.
    EXPECT_EQ(list->getInnerContainerSize(), Size(370, 100));
    // Each left edge is the one before plus that item's width and the margin: 0 + 100 + 5 = 105,
    // then 105 + 120 + 5 = 230. Across, a 60 high item in 100 sits at (100 - 60) / 2 = 20.
    const float lefts[3] = {0, 105, 230};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(list->getItem(i)->getBoundingBox().origin.x, lefts[i]);
        EXPECT_FLOAT_EQ(list->getItem(i)->getBoundingBox().origin.y, 20);  // centred across
    }
    list->jumpToRight();
    // At the right end the container's right edge meets the view's: 300 - 370 = -70.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, -70);
}

TEST_F(ScrollTest, ItemsComeAndGo) {
    ListView* list = ListView::create();
    list->setContentSize(Size(100, 100));
    Layout* a = panel(100, 80);
    Layout* b = panel(100, 80);
    Layout* c = panel(100, 80);
    list->pushBackCustomItem(a);
    list->pushBackCustomItem(b);
    // Inserting at 0 pushes the others back, so the order is now c, a, b. Three items of 80 make
    // 240, and c as the topmost starts at 240 - 80 = 160.
    list->insertCustomItem(c, 0);
    EXPECT_EQ(list->getIndex(c), 0);
    EXPECT_EQ(list->getIndex(b), 2);
    EXPECT_EQ(list->getInnerContainerSize().height, 240);
    EXPECT_FLOAT_EQ(c->getPositionY(), 160);

    // Removal through the list takes effect without a frame: the item loses its parent and the
    // inner container shrinks to 160 in the same call.
    list->removeItem(1);  // a
    EXPECT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(list->getInnerContainerSize().height, 160);
    list->removeItem(7);  // out of range: nothing
    EXPECT_EQ(list->getItem(7), nullptr);

    // An item taken out by other means leaves the list at the next layout.
    scene->addChild(list);
    // This goes round the list, which still holds c among its items until a frame lays it out
    // again. That is why the list was put into the scene first.
    c->removeFromParent();
    frames(1);
    EXPECT_EQ(list->getItems().size(), 1u);
    // One item of 80 in a view of 100 still hangs from the top, so its bottom is at 100 - 80 = 20.
    EXPECT_FLOAT_EQ(b->getPositionY(), 20);

    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getInnerContainerSize(), Size(100, 100));
}

TEST_F(ScrollTest, InnerContainerStaysBetweenTheEnds) {
    ListView* list = addTallList();
    // The container's y runs from 300 - 1000 = -700, where its top meets the view's top, to 0,
    // where the bottoms meet. A percentage counts from the top, so 50% lies halfway, at -350.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -700);  // the top shows first
    struct Case {
        const char* name;
        std::function<void()> act;
        // Container y expected after the act. For item 5 the top edge lies at 1000 - 5 * 100 = 500
        // inside the container, and bringing it to the view's top takes 300 - 500 = -200. Item 9
        // would need 300 - 100 = 200, which is past the end and is held at 0.
        float y;
    };
    const Case cases[] = {
            {"bottom", [&] { list->jumpToBottom(); }, 0},
            {"top", [&] { list->jumpToTop(); }, -700},
            {"50%", [&] { list->jumpToPercentVertical(50); }, -350},
            {"100%", [&] { list->jumpToPercentVertical(100); }, 0},
            {"below 0%", [&] { list->jumpToPercentVertical(-20); }, -700},
            {"past 100%", [&] { list->jumpToPercentVertical(140); }, 0},
            {"past the bottom", [&] { list->setInnerContainerPosition(Vec2(0, 50)); }, 0},
            {"past the top", [&] { list->setInnerContainerPosition(Vec2(0, -900)); }, -700},
            {"item 5 at the top", [&] { list->jumpToItem(5, Vec2(0, 1), Vec2(0, 1)); }, -200},
            {"item 9 at the top: as far as it goes", [&] { list->jumpToItem(9, Vec2(0, 1), Vec2(0, 1)); }, 0},
    };
    // The cases share one list and nothing resets it between them; every act names an absolute
    // place, so where the previous case left the container does not alter the result.
    for (const Case& c : cases) {
        c.act();
        EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, c.y) << c.name;
        EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, 0) << c.name;
    }
}

TEST_F(ScrollTest, TimedScrollArrivesAndReportsTheEnd) {
    ListView* list = addTallList();
    std::vector<ScrollView::EventType> events;
    list->addEventListener([&events](engine::Ref*, ScrollView::EventType e) { events.push_back(e); });
    // The two zero points match the item's bottom left corner with the view's. Item 9 is the
    // lowest, with its bottom at 0 in the container, so the scroll runs the full way from -700 to
    // 0.
    list->scrollToItem(9, Vec2::ZERO, Vec2::ZERO, 0.5f);
    EXPECT_TRUE(list->isAutoScrolling());
    // Ten frames of 1/60 s are about 0.17 s of the 0.5 s, so the container must have left the
    // start without reaching the end. The 25 frames further down bring the total to about 0.58 s,
    // past the end of the scroll.
    frames(10);
    const float midway = list->getInnerContainerPosition().y;
    EXPECT_GT(midway, -700);
    EXPECT_LT(midway, 0);
    frames(25);
    EXPECT_FALSE(list->isAutoScrolling());
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
    // Stops the test here if nothing was reported, as back() on an empty vector is undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), ScrollView::EventType::AUTOSCROLL_ENDED);
    // Looked for anywhere in the record, since the last place belongs to AUTOSCROLL_ENDED.
    EXPECT_NE(std::find(events.begin(), events.end(), ScrollView::EventType::SCROLL_TO_BOTTOM), events.end());
}

TEST_F(ScrollTest, DragOnAnItemScrollsTheListAndCancelsThePress) {
    ListView* list = addTallList();
    Widget* row = list->getItem(0);  // at the top: world y 300..400
    std::string events;
    // Each event adds a letter: B began, M moved, E ended, C cancelled, K click.
    record(row, events);
    down(Vec2(200, 350));
    move(Vec2(200, 353));  // a tremble: still the row's
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -700);
    EXPECT_TRUE(row->isHighlighted());
    move(Vec2(200, 450));  // a drag: the list's, the whole way
    // The distance counts from where the finger went down, not from where the drag was recognised:
    // 450 - 350 = 100, so -700 + 100 = -600. Counting from 353 would give -603.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -600);
    EXPECT_FALSE(row->isHighlighted());
    move(Vec2(200, 470));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -580);
    up(Vec2(200, 470));
    // The row goes on hearing moves after the list has taken the drag, which makes three Ms, but
    // the release reaches it as a cancel. A list of buttons can thus be scrolled without pressing
    // one.
    EXPECT_EQ(events, "BMMMC");  // no ENDED, no click

    // Dragging past the top end stops there.
    down(Vec2(200, 350));
    // The list starts this drag at -580. Going down by 250 would bring it to -830, and without
    // bounce it is held at -700.
    move(Vec2(200, 100));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -700);
    up(Vec2(200, 100));

    // A tap is still the row's and leaves the list where it is.
    events.clear();
    record(list->getItem(1), events);
    // With the top showing again, row 1 covers world y 200..300, and the tap hits its middle.
    tap(Vec2(200, 250));
    EXPECT_EQ(events, "BEK");
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -700);
}

TEST_F(ScrollTest, BounceLetsADragPassTheEndAndSpringsBack) {
    ListView* list = addTallList();
    list->setBounceEnabled(true);
    down(Vec2(200, 350));
    move(Vec2(200, 150));  // 200 down past the top end: half of it shows
    // Past the end the container follows at half the finger's distance: -700 - 200 / 2 = -800.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -800);
    up(Vec2(200, 150));
    // Springing back is an animation that needs frames after the release; 30 of them are half a
    // second.
    frames(30);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -700);
}

TEST_F(ScrollTest, ItemsOutsideTheVisibleAreaGetNoTouch) {
    ListView* list = addTallList();
    Widget* hidden = list->getItem(3);  // world y 0..100, under the list's bottom edge
    std::string events;
    record(hidden, events);
    // The point lies inside the row's own box but below the list's edge at y 100, so it is the
    // list's visible area that keeps the touch away.
    tap(Vec2(200, 50));
    EXPECT_EQ(events, "");
    // Item 3 has its bottom at 1000 - 400 = 600 in the container, so the container goes to -600
    // and the row covers world y 100..200, around the next tap.
    list->jumpToItem(3, Vec2::ZERO, Vec2::ZERO);  // now at the bottom of the view
    tap(Vec2(200, 150));
    EXPECT_EQ(events, "BEK");
}

TEST_F(ScrollTest, ScrollViewKeepsItsChildrenInTheInnerContainer) {
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(200, 200));
    view->setDirection(ScrollView::Direction::HORIZONTAL);
    view->setInnerContainerSize(Size(100, 100));  // never smaller than the view
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 200));
    view->setInnerContainerSize(Size(600, 200));
    engine::Node* child = engine::Node::create();
    child->setName("a");
    view->addChild(child);
    EXPECT_EQ(child->getParent(), view->getInnerContainer());
    // Lookups and counts on the view pass through to the inner container: the child is found by
    // name, and the count of 1 leaves the container itself out.
    EXPECT_EQ(view->getChildByName("a"), child);
    EXPECT_EQ(view->getChildrenCount(), 1u);
    view->jumpToPercentHorizontal(50);
    // The travel is 600 - 200 = 400, and half of it is 200 to the left.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -200);

    // A drag on the view itself moves it at once, along its direction only.
    view->setPosition(Vec2(0, 0));
    scene->addChild(view);
    down(Vec2(100, 100));
    // The finger goes 40 left and 60 up. Only the 40 counts in a horizontal view, giving -200 - 40
    // = -240, while y stays 0.
    move(Vec2(60, 160));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-240, 0));
    up(Vec2(60, 160));
    view->removeChild(child);
    EXPECT_EQ(view->getChildrenCount(), 0u);
}

TEST_F(ScrollTest, PageViewSnapsToPagesAndReportsTurns) {
    PageView* pages = PageView::create();
    pages->setContentSize(Size(300, 200));
    pages->setPosition(Vec2(100, 100));
    // The 10 x 10 given here does not last: a page is stretched to the view's size, so three pages
    // make an inner container of 3 * 300 = 900.
    for (int i = 0; i < 3; ++i) pages->addPage(panel(10, 10));
    scene->addChild(pages);
    EXPECT_EQ(pages->getPages().at(1)->getContentSize(), Size(300, 200));
    EXPECT_EQ(pages->getInnerContainerSize(), Size(900, 200));
    int turns = 0;
    // Added after the pages, so the counter sees only turns made from here on.
    pages->addEventListener([&turns](engine::Ref*, PageView::EventType) { ++turns; });
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);

    // More than a fifth of the width to the left: the next page.
    down(Vec2(350, 200));
    // 100 to the left exceeds a fifth of 300, which is 60. The turn itself is animated after the
    // release, hence the frames before the checks.
    move(Vec2(250, 200));
    up(Vec2(250, 200));
    frames(30);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -300);
    EXPECT_EQ(turns, 1);

    // A short drag springs back.
    down(Vec2(350, 200));
    // 30 is under the limit of 60, so the page returns to -300 and no turn is reported.
    move(Vec2(320, 200));
    up(Vec2(320, 200));
    frames(30);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -300);
    EXPECT_EQ(turns, 1);

    // Page 2 starts at -2 * 300 = -600. The jump needs no frames and still reports a turn.
    pages->setCurrentPageIndex(5);  // clamped to the last
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -600);
    EXPECT_EQ(turns, 2);
    pages->scrollToPage(0);
    frames(30);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, 0);
    // Going from page 2 to page 0 passes page 1 on the way but counts as a single turn.
    EXPECT_EQ(turns, 3);
}

TEST_F(ScrollTest, PageViewAsABackgroundPanelTakesTapsAndSwallowsThem) {
    PageView* background = PageView::create();
    background->setContentSize(Size(640, 960));
    scene->addChild(background);
    Button* beneath = Button::create();
    beneath->ignoreContentAdaptWithSize(false);
    beneath->setContentSize(Size(100, 100));
    beneath->setPosition(Vec2(300, 300));
    // Added later, the button would otherwise be drawn over the background and take the tap
    // itself.
    beneath->setLocalZOrder(-1);
    scene->addChild(beneath);
    std::string panelEvents, beneathEvents;
    record(background, panelEvents);
    record(beneath, beneathEvents);
    tap(Vec2(300, 300));
    EXPECT_EQ(panelEvents, "BEK");
    EXPECT_EQ(beneathEvents, "");
}

}  // namespace
}  // namespace uitest
