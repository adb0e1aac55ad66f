// Widgets: touch events through the dispatcher, the game's widget additions (press hook,
// grey tint, pulse, text fitting, translation), button states, loading bar.
#include <cmath>
#include <map>

#include "engine/actions/ActionInterval.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/UI.h"
#include "tests/ui/UiFixture.h"

namespace uitest {
namespace {

using engine::Color3B;
using engine::ui::Button;
using engine::ui::Text;
using engine::ui::Widget;

class WidgetTest : public UiTest {
protected:
    // A 100 x 50 button centred at (200, 200): it covers x 150..250, y 175..225.
    Button* addButton(engine::Node* parent = nullptr, const Vec2& at = Vec2(200, 200)) {
        // The picture's size becomes the button's, and the points used by the touch tests are
        // worked out from this 100 x 50.
        addFrame("btn.png", 100, 50);
        Button* b = Button::create("btn.png", "", "", Widget::TextureResType::PLIST);
        b->setPosition(at);
        (parent ? parent : scene)->addChild(b);
        return b;
    }
};

// ---------------------------------------------------------------- touch events

struct TouchCase {
    const char* name;
    // Where the finger goes between the press at (200, 200) and its end; empty for a plain tap.
    std::vector<Vec2> moves;
    Vec2 end;
    // The touch is ended by the system instead of by lifting the finger.
    bool cancelled;
    // Event letters in order: B began, M moved, E ended, C cancelled, K click.
    const char* expected;
};

TEST_F(WidgetTest, TouchSequencesGiveTheEventsOfAPress) {
    // What counts is where the finger is at the end. (300, 200) is 50 right of the button's edge
    // at 250, so a release there gives C, while leaving and coming back still gives E and K. Moves
    // are reported outside the button as well.
    const TouchCase cases[] = {
            {"tap", {}, Vec2(200, 200), false, "BEK"},
            {"drag within", {Vec2(210, 205), Vec2(240, 220)}, Vec2(240, 220), false, "BMMEK"},
            {"drag off and release outside", {Vec2(300, 200)}, Vec2(300, 200), false, "BMC"},
            {"drag off and back", {Vec2(300, 200), Vec2(200, 200)}, Vec2(200, 200), false, "BMMEK"},
            {"system cancel", {}, Vec2(200, 200), true, "BC"},
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Button* b = addButton();
        std::string events;
        record(b, events);
        down(Vec2(200, 200));
        EXPECT_TRUE(b->isHighlighted());
        for (const Vec2& m : c.moves) move(m);
        if (c.cancelled)
            cancel(c.end);
        else
            up(c.end);
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(b->isHighlighted());
        EXPECT_EQ(b->getTouchBeganPosition(), Vec2(200, 200));
        // The end position is recorded for a cancelled touch too, not just for a release.
        EXPECT_EQ(b->getTouchEndPosition(), c.end);
        // Takes the button away before the next case puts another one in the same place.
        b->removeFromParent();
    }
}

TEST_F(WidgetTest, TouchOutsideTheContentRectIsNotTaken) {
    Button* b = addButton();
    std::string events;
    record(b, events);
    // The edges belong to the button: x up to 250 and y from 175 to 225 are inside, so 251 and 174
    // miss by one while the corner (250, 225) hits.
    tap(Vec2(251, 200));  // just right of the button
    tap(Vec2(200, 174));  // just below
    EXPECT_EQ(events, "");
    tap(Vec2(250, 225));  // the corner counts
    EXPECT_EQ(events, "BEK");
}

TEST_F(WidgetTest, WidgetsThatMayNotTakeTouchesGetNothingAndLetTheTouchThrough) {
    struct Gate {
        const char* name;
        std::function<void(Button*, engine::Node*)> apply;
    };
    const Gate gates[] = {
            {"touch disabled", [](Button* b, engine::Node*) { b->setTouchEnabled(false); }},
            {"disabled", [](Button* b, engine::Node*) { b->setEnabled(false); }},
            {"invisible", [](Button* b, engine::Node*) { b->setVisible(false); }},
            {"parent invisible", [](Button*, engine::Node* p) { p->setVisible(false); }},
            {"parent widget disabled", [](Button*, engine::Node* p) { static_cast<Widget*>(p)->setEnabled(false); }},
            {"not in the running scene",
             [](Button* b, engine::Node*) {
                 // The parent may hold the last reference, so removing the button could destroy it
                 // on the spot. The extra retain keeps it alive over the removal, and autorelease
                 // gives that reference back later.
                 b->retain();
                 b->removeFromParent();
                 b->autorelease();
             }},
    };
    // Behind every widget: a catcher that hears what the widgets let through.
    int caught = 0;
    // Scene graph listeners are served before those with a positive fixed priority, so this one
    // hears a touch only if no widget has swallowed it.
    auto* catcher = engine::EventListenerTouchOneByOne::create();
    catcher->onTouchBegan = [&caught](engine::Touch*, engine::Event*) {
        ++caught;
        return true;
    };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(catcher, 1);
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.name);
        // A layout takes no touches unless told to, so the parent does not swallow the tap itself
        // and spoil the count.
        auto* parent = engine::ui::Layout::create();
        parent->setContentSize(engine::Size(640, 960));
        scene->addChild(parent);
        Button* b = addButton(parent);
        std::string events;
        record(b, events);
        g.apply(b, parent);
        caught = 0;
        tap(Vec2(200, 200));
        EXPECT_EQ(events, "");
        // Exactly one: the widget has neither handled the touch nor stopped it on its way to the
        // catcher.
        EXPECT_EQ(caught, 1);
        parent->removeFromParent();
    }
}

TEST_F(WidgetTest, FrontMostWidgetSwallowsTheTouch) {
    Button* back = addButton();
    Button* front = addButton();  // added later: drawn over the first
    std::string backEvents, frontEvents;
    record(back, backEvents);
    record(front, frontEvents);
    // Both buttons cover the same area, so only the drawing order can decide between them.
    tap(Vec2(200, 200));
    EXPECT_EQ(frontEvents, "BEK");
    EXPECT_EQ(backEvents, "");

    // Raised by z-order, the first covers the second.
    back->setLocalZOrder(5);
    tap(Vec2(200, 200));
    EXPECT_EQ(backEvents, "BEK");
    // The strings are not cleared between taps. This is still the entry from the first tap, so the
    // second one did not reach the covered button.
    EXPECT_EQ(frontEvents, "BEK");

    // A widget that does not swallow lets the one behind have the touch too.
    back->setSwallowTouches(false);
    tap(Vec2(200, 200));
    EXPECT_EQ(backEvents, "BEKBEK");
    // Now both have grown by one tap: the front one handled the touch and the one behind had it in
    // full as well.
    EXPECT_EQ(frontEvents, "BEKBEK");
}

TEST_F(WidgetTest, HandlerMayRemoveItsWidget) {
    Button* b = addButton();
    int ended = 0;
    b->addTouchEventListener([&](engine::Ref*, Widget::TouchEventType t) {
        if (t == Widget::TouchEventType::ENDED) {
            ++ended;
            // The scene's reference goes away in the middle of the button's own event, so the code
            // that called the handler must not rely on the scene to keep the widget alive. After
            // this tap the test does not use b again either.
            b->removeFromParent();  // the popup closes itself from its own button
        }
    });
    tap(Vec2(200, 200));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // The second tap finds nothing at that place, so the count stays at 1.
    tap(Vec2(200, 200));
    EXPECT_EQ(ended, 1);
}

TEST_F(WidgetTest, HandlerMaySwitchItsWidgetOffInTheMiddleOfAPress) {
    Button* b = addButton();
    std::string events;
    b->addTouchEventListener([&](engine::Ref*, Widget::TouchEventType t) {
        // Picks the letter by the event's number, which relies on the enum's order: began, moved,
        // ended, cancelled.
        events += "BMEC"[static_cast<int>(t)];
        if (t == Widget::TouchEventType::BEGAN) b->setTouchEnabled(false);
    });
    down(Vec2(200, 200));
    move(Vec2(205, 200));
    up(Vec2(205, 200));
    // Switching touch off ends the press at once: the move and the release that follow are not
    // reported, not even as a cancel.
    EXPECT_EQ(events, "B");
    EXPECT_FALSE(b->isHighlighted());
    // The release does not tint the button white again, as it would after an ordinary press, so
    // the grey from switching it off stays.
    EXPECT_EQ(b->getColor(), Color3B(166, 166, 166));
    b->setTouchEnabled(true);
    tap(Vec2(200, 200));
    // The next tap gives one more B only, because the handler switches the button off again.
    EXPECT_EQ(events, "BB");
}

// ---------------------------------------------------------------- press hook

TEST_F(WidgetTest, PressHookRunsAfterTheWidgetsOwnHandlerOnlyOnPress) {
    std::string order;
    // The hook is set for widgets in general and not for this button, which is why the panel
    // further down runs it as well.
    engine::ui::setButtonFunc([&order] { order += "hook "; });
    Button* b = addButton();
    b->addTouchEventListener([&order](engine::Ref*, Widget::TouchEventType t) {
        order += std::string("BMEC").substr(static_cast<size_t>(t), 1) + " ";
    });
    down(Vec2(200, 200));
    move(Vec2(210, 200));
    up(Vec2(210, 200));
    // The hook comes once, after the handler has seen BEGAN, and not again for the move or the
    // release.
    EXPECT_EQ(order, "B hook M E ");

    order.clear();
    // Takes this one widget out of the hook while its own handler goes on as before.
    b->setButton(false);
    tap(Vec2(200, 200));
    EXPECT_EQ(order, "B E ");

    // Panels and texts carry the flag too.
    order.clear();
    auto* panel = engine::ui::Layout::create();
    panel->setContentSize(engine::Size(50, 50));
    panel->setPosition(Vec2(400, 400));
    panel->setTouchEnabled(true);
    scene->addChild(panel);
    // The panel covers 400..450 both ways and has no handler of its own, so the hook is all that
    // is heard.
    tap(Vec2(420, 420));
    EXPECT_EQ(order, "hook ");
}

// ---------------------------------------------------------------- grey tint

TEST_F(WidgetTest, TouchSwitchTintsGreyAndWhiteWhileTheGreyFlagIsOn) {
    Button* b = addButton();
    b->setTouchEnabled(false);
    EXPECT_EQ(b->getColor(), Color3B(166, 166, 166));
    b->setTouchEnabled(true);
    EXPECT_EQ(b->getColor(), Color3B::WHITE);

    // Off: the widget keeps whatever colour it has.
    b->setGray(false);
    b->setColor(Color3B(10, 20, 30));
    b->setTouchEnabled(false);
    EXPECT_EQ(b->getColor(), Color3B(10, 20, 30));
    b->setTouchEnabled(true);
    EXPECT_EQ(b->getColor(), Color3B(10, 20, 30));
    tap(Vec2(200, 200));
    EXPECT_EQ(b->getColor(), Color3B(10, 20, 30));
}

TEST_F(WidgetTest, EndOfPressTintsWhiteBeforeTheHandlerSoItMayGreyTheWidget) {
    Button* b = addButton();
    // Set by hand with touch still on, so the change to white below can only come from the press.
    b->setColor(Color3B(166, 166, 166));
    tap(Vec2(200, 200));
    EXPECT_EQ(b->getColor(), Color3B::WHITE);

    b->addTouchEventListener([b](engine::Ref*, Widget::TouchEventType t) {
        // The handler greys the button by switching it off. If the white tint came after the
        // handler it would wipe this out, and a button that can no longer be used would look
        // usable.
        if (t == Widget::TouchEventType::ENDED) b->setTouchEnabled(false);  // bought: no more
    });
    tap(Vec2(200, 200));
    EXPECT_EQ(b->getColor(), Color3B(166, 166, 166));
    EXPECT_FALSE(b->isTouchEnabled());
}

TEST_F(WidgetTest, GreyTintCascadesToTheButtonTitleInTheDrawnFrame) {
    auto* renderer = dynamic_cast<engine::NullRenderer*>(director->getRenderer());
    // The pointer is used on the next line, so the test has to stop here if the director holds
    // another kind of renderer.
    ASSERT_NE(renderer, nullptr);
    renderer->setRecording(true);
    Button* b = addButton();
    b->setTitleText("OK");
    b->setTouchEnabled(false);
    // Commands are recorded while a frame is drawn, so the colour and title have to be set before
    // this.
    frames(1);
    const auto& commands = renderer->getLastFrameCommands();
    // One command for the picture and, after it, one for the title. The count is asserted first
    // because both are read by index.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].frameName, "btn.png");
    EXPECT_EQ(commands[0].color, Color3B(166, 166, 166));
    EXPECT_EQ(commands[1].text, "OK");
    // The tint was set on the button alone; the title gets it when colours are passed down to
    // children.
    EXPECT_EQ(commands[1].color, Color3B(166, 166, 166));
}

// ---------------------------------------------------------------- pulse

TEST_F(WidgetTest, PulseRunsOnceTaggedAndStopsWithoutTouchingOtherActions) {
    Button* b = addButton();
    // An unrelated action that lasts 100 s, so it cannot end by itself during the test and only a
    // careless stop could remove it.
    auto* other = engine::DelayTime::create(100.0f);
    other->setTag(7);
    b->runAction(other);
    b->setScaleAnimeStart();
    b->setScaleAnimeStart();  // already pulsing: nothing more
    // The delay and one pulse. A second pulse would make three, and the two would work on the same
    // scale.
    EXPECT_EQ(b->getNumberOfRunningActions(), 2u);
    ASSERT_NE(b->getActionByTag(Widget::kScaleAnimeTag), nullptr);

    // A frame is 1/60 s. The pulse takes 0.1 s up to 1.1 and 0.1 s back, so three more frames
    // after a full round are half of the way up: 1.05.
    frames(6);  // 0.1 s: grown
    EXPECT_NEAR(b->getScale(), 1.1f, 1e-3);
    frames(6);  // 0.2 s: back
    EXPECT_NEAR(b->getScale(), 1.0f, 1e-3);
    frames(3);
    EXPECT_NEAR(b->getScale(), 1.05f, 1e-3);  // and again, for ever

    b->setScaleAnimeStop();
    EXPECT_EQ(b->getActionByTag(Widget::kScaleAnimeTag), nullptr);
    // Stopping goes by the pulse's tag, so the delay with tag 7 keeps running.
    EXPECT_NE(b->getActionByTag(7), nullptr);
    b->setScaleAnimeStop();  // stopping twice is harmless
    b->setScaleAnimeStart();
    EXPECT_NE(b->getActionByTag(Widget::kScaleAnimeTag), nullptr);
}

// ---------------------------------------------------------------- text

TEST_F(WidgetTest, TextSizeFollowsTheLabelUnlessGivenABox) {
    // Four characters of 10 make 40, and the height is the font size.
    Text* t = Text::create("abcd", "font.ttf", 20);  // estimated: 10 per ASCII character
    EXPECT_EQ(t->getContentSize(), engine::Size(40, 20));
    t->setString("abcdefgh");
    EXPECT_EQ(t->getContentSize(), engine::Size(80, 20));
    // Once a box is given it sets the size: "a" alone would be 10 wide, but the text stays 50 x
    // 60, and the label inside is given the same box.
    t->setTextAreaSize(engine::Size(50, 60));
    t->setString("a");
    EXPECT_EQ(t->getContentSize(), engine::Size(50, 60));
    EXPECT_EQ(t->getVirtualRenderer()->getDimensions(), engine::Size(50, 60));
}

TEST_F(WidgetTest, FitShrinksGrowingTextsToTheRecordedWidthOnce) {
    struct Step {
        const char* text;
        float scale;
        // Length in code points of the longest text fitted so far. Only a longer text leads to a
        // new fit, so shorter or equally long ones leave scale and length alone.
        size_t fitLength;
    };
    struct Case {
        const char* name;
        const char* initial;
        std::vector<Step> steps;
    };
    // The scale is the recorded width over the new text's unscaled width. From "1234", 40 wide,
    // eight characters give 40 / 80 = 0.5 and ten give 40 / 100 = 0.4. The ratio is held at 1, so
    // "1234" against a recorded 80 is not blown up to 2, and a recorded width of 0 leaves the
    // scale at 1.
    const Case cases[] = {
            {"ascii",
             "1234",  // 40 wide at size 20
             {{"1234", 1.0f, 4},
              {"12345678", 0.5f, 8},
              {"123", 0.5f, 8},       // shorter: keeps its scale
              {"87654321", 0.5f, 8},  // as long: no new fit
              {"1234567890", 0.4f, 10}}},
            {"code points, not bytes",
             "\xe3\x81\x82\xe3\x81\x84",  // two kana: 40 wide
             {{"\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x81\x88", 0.5f, 4}}},
            {"narrow text never grows", "12345678", {{"1234", 1.0f, 4}, {"12345", 1.0f, 5}}},
            {"empty when loaded: nothing to fit to", "", {{"12345678", 1.0f, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text* t = Text::create(c.initial, "font.ttf", 20);
        // Records the width of the text present at this moment, so it has to run before the first
        // setString below. The length starts at 0, which makes the first text count as longer.
        t->fitInit();
        EXPECT_EQ(t->getFitLength(), 0u);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.text);
            t->setString(s.text);
            t->fit();
            EXPECT_NEAR(t->getScale(), s.scale, 1e-5);
            EXPECT_EQ(t->getFitLength(), s.fitLength);
        }
    }
}

TEST_F(WidgetTest, TranslatorRewritesEveryTextAndTitle) {
    const std::map<std::string, std::string> table = {{"\xe3\x81\xaf\xe3\x81\x84", "Yes"}, {"%s", "%s!"}};
    // Called with the text that is being set, and what it returns is what the widget stores. A
    // text without an entry comes back unchanged.
    Text::setTranslator([&table](const std::string& s) {
        auto it = table.find(s);
        return it == table.end() ? s : it->second;
    });
    Text* t = Text::create("", "font.ttf", 20);
    t->setString("\xe3\x81\xaf\xe3\x81\x84");
    EXPECT_EQ(t->getString(), "Yes");
    // "Yes" is 3 * 10 = 30 wide; the two kana it replaces would measure 40.
    EXPECT_EQ(t->getContentSize().width, 30.0f);  // measured after translation
    t->setString("no entry");
    EXPECT_EQ(t->getString(), "no entry");

    Button* b = addButton();
    b->setTitleText("\xe3\x81\xaf\xe3\x81\x84");
    EXPECT_EQ(b->getTitleText(), "Yes");

    // The translator is shared by the whole class, so it stays in force until it is replaced. An
    // empty function switches translation off.
    Text::setTranslator({});
    t->setString("\xe3\x81\xaf\xe3\x81\x84");
    EXPECT_EQ(t->getString(), "\xe3\x81\xaf\xe3\x81\x84");
}

// ---------------------------------------------------------------- pictures

TEST_F(WidgetTest, ButtonShowsThePictureOfItsState) {
    addFrame("n.png", 80, 40);
    addFrame("p.png", 80, 40);
    addFrame("d.png", 80, 40);
    Button* b = Button::create("n.png", "p.png", "d.png", Widget::TextureResType::PLIST);
    b->setPosition(Vec2(100, 100));
    scene->addChild(b);
    EXPECT_EQ(b->getContentSize(), engine::Size(80, 40));
    auto* renderer = dynamic_cast<engine::NullRenderer*>(director->getRenderer());
    renderer->setRecording(true);
    // The picture is read from what was drawn, so a frame has to run after each change of state.
    // The button is the only thing in the scene, so its picture is the first command.
    auto shown = [&] {
        frames(1);
        return renderer->getLastFrameCommands().at(0).frameName;
    };
    EXPECT_EQ(shown(), "n.png");
    down(Vec2(100, 100));
    EXPECT_EQ(shown(), "p.png");
    move(Vec2(300, 300));  // finger off the button: normal again
    EXPECT_EQ(shown(), "n.png");
    // Ends the touch, so that the pictures checked next depend on the bright and enabled switches
    // alone.
    up(Vec2(300, 300));
    b->setBright(false);
    EXPECT_EQ(shown(), "d.png");
    b->setBright(true);
    // An empty name takes the disabled picture away. The button must then fall back to the normal
    // one and not vanish when it is disabled.
    b->loadTextureDisabled("");  // no disabled picture: the normal one
    b->setEnabled(false);
    EXPECT_EQ(shown(), "n.png");
}

TEST_F(WidgetTest, UnknownPictureIsLoggedOnceAndKeepsTheOldOne) {
    addFrame("icon_001.png", 30, 30);
    auto* image = engine::ui::ImageView::create("icon_001.png", Widget::TextureResType::PLIST);
    image->loadTexture("icon_999.png", Widget::TextureResType::PLIST);
    image->loadTexture("icon_999.png", Widget::TextureResType::PLIST);  // set every frame by a screen
    // The same missing name was asked for twice. One line in the log is enough, or a screen that
    // sets its picture each frame would flood it.
    EXPECT_EQ(loggedCount("icon_999.png"), 1u);
    // Name and size both stay those of the last picture that was found, so a failed load does not
    // change the layout.
    EXPECT_EQ(image->getTextureName(), "icon_001.png");
    EXPECT_EQ(image->getContentSize(), engine::Size(30, 30));
}

TEST_F(WidgetTest, LoadingBarClampsItsPercentAndFillsFromItsSide) {
    addFrame("bar.png", 200, 20);
    auto* bar = engine::ui::LoadingBar::create("bar.png", Widget::TextureResType::PLIST, 0);
    // Pairs of input and stored value. Anything outside 0..100 goes to the nearer end; NAN
    // compares false with every number, so it needs its own way to 0.
    const std::pair<float, float> percents[] = {{-5, 0}, {0, 0}, {37.5f, 37.5f}, {100, 100}, {150, 100}, {NAN, 0}};
    for (auto [in, out] : percents) {
        bar->setPercent(in);
        EXPECT_EQ(bar->getPercent(), out) << in;
    }
    bar->setPercent(25);
    // 25% of 200 is 50. From the left the filled part starts at 0, from the right at 200 - 50 =
    // 150.
    EXPECT_EQ(bar->getFilledRect(), engine::Rect(0, 0, 50, 20));
    bar->setDirection(engine::ui::LoadingBar::Direction::RIGHT);
    EXPECT_EQ(bar->getFilledRect(), engine::Rect(150, 0, 50, 20));

    // Drawn clipped to the filled part.
    auto* renderer = dynamic_cast<engine::NullRenderer*>(director->getRenderer());
    renderer->setRecording(true);
    // The bar is centred on its position, so half its size, (100, 10), puts its lower left corner
    // at the origin, and the clip's offset below reads the same as the filled rect's.
    bar->setPosition(Vec2(100, 10));
    scene->addChild(bar);
    frames(1);
    const auto& c = renderer->getLastFrameCommands();
    // The whole picture is drawn between the start and the end of a clip, so the bar is cut off
    // and not squeezed. The count is asserted before the commands are read by index.
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].kind, engine::DrawCommand::Kind::ClipBegin);
    EXPECT_EQ(c[0].contentSize, engine::Size(50, 20));
    EXPECT_EQ(c[0].transform.apply(Vec2(0, 0)), Vec2(150, 0));
    EXPECT_EQ(c[1].frameName, "bar.png");
    EXPECT_EQ(c[2].kind, engine::DrawCommand::Kind::ClipEnd);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// A title wider than its button shows smaller until it fits; a short one keeps its size, and
// a longer text later on shrinks it again from the size asked for.
TEST_F(WidgetTest, ButtonTitlesAreFittedToTheirButton) {
    auto* b = engine::ui::Button::create();
    // Gives the button a fixed width of 100. Without it the button would follow its title and
    // there would be nothing to fit to.
    b->ignoreContentAdaptWithSize(false);
    b->setContentSize(engine::Size(100, 40));
    b->setTitleFontSize(20);
    b->setTitleText("OK");
    EXPECT_FLOAT_EQ(b->getTitleRenderer()->getFontSize(), 20);
    // 29 characters, about 290 wide at size 20 if each takes 10, so the title has to shrink to get
    // into a button of 100.
    b->setTitleText("A much longer title than fits");
    EXPECT_LT(b->getTitleRenderer()->getFontSize(), 20);
    // kTitleRoom is the share of the button's width the title may fill. The extra 0.5 allows for
    // rounding in the measured width.
    EXPECT_LE(b->getTitleRenderer()->getContentSize().width, 100 * engine::ui::Button::kTitleRoom + 0.5f);
    // The size asked for is kept apart from the size drawn. That is what lets the short title
    // below return to 20 instead of staying small.
    EXPECT_FLOAT_EQ(b->getTitleFontSize(), 20);
    b->setTitleText("OK");
    EXPECT_FLOAT_EQ(b->getTitleRenderer()->getFontSize(), 20);
    // Without a picture or a size of its own the button grows with its title instead.
    auto* plain = engine::ui::Button::create();
    plain->setTitleFontSize(20);
    plain->setTitleText("A much longer title than fits");
    // The button is as wide as its title here, so the same long text keeps the full size.
    EXPECT_FLOAT_EQ(plain->getTitleRenderer()->getFontSize(), 20);
}

}  // namespace
}  // namespace uitest
