#include "apps/desktop/DesktopHost.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <vector>

#include "Classes/System/Data/LocalizeManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "host/NativeCallbacks.h"

namespace desktop {

namespace {

// Above everything the game shows.
constexpr int kOverlayZ = 10000;
// Used both to measure a button title and to draw it; the two must agree or the shrinking in
// makeDialogButton no longer fits.
constexpr const char* kFont = "res/fonts/keifont.ttf";
// Marks the vibration action on the scene, so that feedBack can tell whether one is still running.
constexpr int kShakeTag = 0x5eed;
constexpr const char* kSkipText = "スキップ";
constexpr const char* kSkipButton = "host_movie_skip";
// Half the size of the area that takes the skip touch, 180 by 80 around the button's centre. The
// button is drawn 180 wide and kButtonHeight (76) high, so the area reaches 2 units past it above
// and below.
constexpr float kSkipHalfWidth = 90.0f;
constexpr float kSkipHalfHeight = 40.0f;

// Gives an empty string for null and for a value of another type; where null has its own meaning,
// ask isNull first.
std::string text(const host::Value& value) {
    const std::string* s = std::get_if<std::string>(&value);
    return s ? *s : std::string();
}

// Gives 0 for null and for anything that is not a 32-bit integer, so a caller cannot tell those
// from a real 0.
int integer(const host::Value& value) {
    const int32_t* i = std::get_if<int32_t>(&value);
    return i ? *i : 0;
}

bool isNull(const host::Value& value) { return std::holds_alternative<std::monostate>(value); }

// `at` is the centre of the label, because the anchor is set to the middle. The label comes back
// without a parent; the caller adds it.
engine::Label* makeLabel(const std::string& content, float size, const engine::Vec2& at,
                         const engine::Color4B& colour = engine::Color4B(255, 255, 255, 255)) {
    engine::Label* label = engine::Label::createWithTTF(content, kFont, size);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(at);
    label->setTextColor(colour);
    return label;
}

// The anchor is the lower left corner, so `area` can be used as it stands: its origin is the
// panel's corner, not its centre.
engine::ui::Layout* makePanel(const engine::Rect& area, const engine::Color3B& colour, uint8_t opacity) {
    engine::ui::Layout* panel = engine::ui::Layout::create();
    panel->setAnchorPoint(engine::Vec2(0, 0));
    panel->setPosition(area.origin);
    panel->setContentSize(area.size);
    panel->setBackGroundColor(colour);
    panel->setBackGroundColorOpacity(opacity);
    return panel;
}

// A full-screen node over the running scene, darkening it by `shade`, that swallows every
// touch. The host's overlays stack: the newest shows, the ones under it wait hidden.
engine::Node* addOverlay(const std::string& name, uint8_t shade) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Null tells the caller that nothing was put on screen, so the result must be tested before
    // use.
    if (!scene) {
        engine::log("desktop host: no running scene to show \"%s\" on", name.c_str());
        return nullptr;
    }
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    // Overlays are recognised by their z-order alone, here and in removeOverlay, so no other child
    // of the scene may use kOverlayZ. This runs before the new overlay is added, which therefore
    // stays visible.
    for (engine::Node* child : scene->getChildren())
        if (child->getLocalZOrder() == kOverlayZ) child->setVisible(false);
    engine::Node* overlay = engine::Node::create();
    overlay->setName(name);
    overlay->setContentSize(size);
    // The shade is the first child, so whatever the caller adds afterwards lies over it.
    overlay->addChild(makePanel(engine::Rect(0, 0, size.width, size.height), engine::Color3B::BLACK, shade));
    scene->addChild(overlay, kOverlayZ);
    auto* swallow = engine::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    // A hidden overlay refuses the touch, which leaves it to the one being shown; the visible
    // overlay claims it wherever it lands.
    swallow->onTouchBegan = [overlay](engine::Touch*, engine::Event*) { return overlay->isVisible(); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, overlay);
    return overlay;
}

// Takes an overlay away and shows the newest of those waiting under it.
void removeOverlay(engine::Node* overlay) {
    // Read before the removal, which detaches the overlay from its parent; the overlay is not used
    // again after that.
    engine::Node* scene = overlay->getParent();
    overlay->removeFromParent();
    if (!scene) return;
    // The loop keeps the last match, which is the newest overlay as children of equal z-order stay
    // in the order they were added. With A, B and C stacked, taking C away shows B and leaves A
    // hidden.
    engine::Node* next = nullptr;
    for (engine::Node* child : scene->getChildren())
        if (child->getLocalZOrder() == kOverlayZ) next = child;
    if (next) next->setVisible(true);
}

// Dialog look: a cream box in a dark frame with a soft shadow, dark brown text; the first
// button (the one that goes on) green, the others cream.
const engine::Color3B kBoxColour(255, 250, 235);
const engine::Color3B kFrameColour(122, 74, 40);
const engine::Color4B kTextColour(70, 45, 25, 255);
constexpr float kBoxMargin = 30.0f;
constexpr float kBoxMaxWidth = 560.0f;
constexpr float kButtonWidth = 170.0f;
constexpr float kButtonHeight = 76.0f;
constexpr float kButtonAreaWidth = 200.0f;
constexpr float kButtonFontSize = 30.0f;

// Builds a button that only draws itself: `primary` picks the pair of images and the title colour,
// and `at` is its centre. The caller adds it to a parent, tests touches against its own rectangle
// and shows the press with setHighlighted.
engine::ui::Button* makeDialogButton(const std::string& title, bool primary, const engine::Vec2& at, float width) {
    engine::ui::Button* button = engine::ui::Button::create();
    const std::string look = primary ? "ui_button_go" : "ui_button_back";
    button->loadTextureNormal(look + "00.png");
    button->loadTexturePressed(look + "01.png");
    // Without this the button would follow the size of its image instead of the size set on the
    // next line.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(engine::Size(width, kButtonHeight));
    button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    button->setPosition(at);
    button->setPressedActionEnabled(true);
    button->setTitleFontName(kFont);
    // A long title shrinks to fit the button.
    const float titleWidth = engine::Label::createWithTTF(title, kFont, kButtonFontSize)->getContentSize().width;
    // Leaves 14 units free on each side. At width 170 the room is 142, so a title measuring 213 at
    // size 30 is set at 30 * 142 / 213 = 20; a title that fits keeps size 30.
    const float room = width - 28.0f;
    button->setTitleFontSize(titleWidth > room ? kButtonFontSize * room / titleWidth : kButtonFontSize);
    button->setTitleText(title);
    button->setTitleColor(primary ? engine::Color3B::WHITE : engine::Color3B(90, 50, 30));
    // The dialog's own listener answers the click; the button keeps its colours.
    button->setGray(false);
    button->setTouchEnabled(false);
    return button;
}

// The alert dialog: a click on one of its buttons closes it and reports the button.
void showAlertDialog(DesktopHost* host, const host::Args& args) {
    if (args.size() < 6) return;
    const std::string title = text(args[0]);
    const std::string message = text(args[1]);
    // args[3] is always there and comes first; args[2] and args[4] follow only when not null. The
    // position in this list is the number reported for a click, so leaving one out moves up those
    // after it.
    std::vector<std::string> buttons{text(args[3])};
    if (!isNull(args[2])) buttons.push_back(text(args[2]));
    if (!isNull(args[4])) buttons.push_back(text(args[4]));
    const int id = integer(args[5]);

    engine::Node* dialog = addOverlay("host_alert", 170);
    if (!dialog) return;
    const engine::Size size = dialog->getContentSize();

    // The buttons sit in a row at a third of the screen's height; the box grows upwards from
    // under them to hold the wrapped message and the title.
    const float boxWidth = std::min(kBoxMaxWidth, size.width - 2 * kBoxMargin);
    // On a screen 640 wide the box is 560 and the text wraps at 500; below a width of 620 the box
    // shrinks to keep its margins.
    const float textWidth = boxWidth - 2 * kBoxMargin;
    const float buttonsY = size.height / 3.0f;
    // Both labels are made before their places are known, because the wrapped heights decide the
    // layout; the positions are set further down.
    engine::Label* messageLabel = makeLabel(message, 28, engine::Vec2(), kTextColour);
    messageLabel->setDimensions(textWidth, 0);
    messageLabel->setAlignment(engine::TextHAlignment::CENTER);
    engine::Label* titleLabel = makeLabel(title, 34, engine::Vec2(), kTextColour);
    titleLabel->setDimensions(textWidth, 0);
    titleLabel->setAlignment(engine::TextHAlignment::CENTER);
    // An empty text counts as no height, so it takes neither room nor a gap, and its label is
    // never added to the dialog.
    const float messageHeight = message.empty() ? 0.0f : messageLabel->getContentSize().height;
    const float titleHeight = title.empty() ? 0.0f : titleLabel->getContentSize().height;
    // `top` climbs as each part is stacked. With buttonsY 320 the box starts at 252 and the text
    // at 388; a message 60 high is centred at 418 and moves top to 469; a title 40 high is centred
    // at 489 and moves it to 530, so the box is 278 high.
    const float bottom = buttonsY - kButtonHeight * 0.5f - kBoxMargin;
    float top = buttonsY + kButtonHeight * 0.5f + kBoxMargin;
    const float messageY = top + messageHeight * 0.5f;
    if (messageHeight > 0) top += messageHeight + kBoxMargin * 0.7f;
    const float titleY = top + titleHeight * 0.5f;
    if (titleHeight > 0) top += titleHeight + kBoxMargin * 0.7f;
    const engine::Rect box((size.width - boxWidth) * 0.5f, bottom, boxWidth, top - bottom);
    // Added from back to front: the shadow shifted right and down, the frame 5 units larger on
    // every side, then the box and its texts.
    dialog->addChild(makePanel(engine::Rect(box.origin.x + 6, box.origin.y - 10, box.size.width, box.size.height),
                               engine::Color3B::BLACK, 90));
    dialog->addChild(
            makePanel(engine::Rect(box.origin.x - 5, box.origin.y - 5, box.size.width + 10, box.size.height + 10),
                      kFrameColour, 255));
    dialog->addChild(makePanel(box, kBoxColour, 255));
    messageLabel->setPosition(engine::Vec2(size.width * 0.5f, messageY));
    titleLabel->setPosition(engine::Vec2(size.width * 0.5f, titleY));
    if (!title.empty()) dialog->addChild(titleLabel);
    if (!message.empty()) dialog->addChild(messageLabel);

    // Runs parallel to `buttons`: index i gives the touch area, the node name "button" + i and the
    // number reported for the click.
    std::vector<engine::Rect> areas;
    // Only three buttons can be narrowed. A box 560 wide allows 173 each, so they keep 170; a box
    // 460 wide gives 140.
    const float buttonWidth = buttons.size() > 2 ? std::min(kButtonWidth, (boxWidth - 40) / 3.0f) : kButtonWidth;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Spaces the centres evenly across the screen, not the box: one button sits in the middle,
        // two on a screen 600 wide at 200 and 400.
        float x = size.width * static_cast<float>(i + 1) / static_cast<float>(buttons.size() + 1);
        engine::ui::Button* button = makeDialogButton(buttons[i], i == 0, engine::Vec2(x, buttonsY), buttonWidth);
        button->setName("button" + std::to_string(i));
        dialog->addChild(button);
        areas.emplace_back(x - kButtonAreaWidth * 0.5f, buttonsY - 40, kButtonAreaWidth, 80);
    }
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [dialog, areas](engine::Touch* touch, engine::Event*) {
        if (!dialog->isVisible()) return false;
        for (size_t i = 0; i < areas.size(); ++i) {
            auto* button = dynamic_cast<engine::ui::Button*>(dialog->getChildByName("button" + std::to_string(i)));
            if (button && areas[i].containsPoint(touch->getLocation())) button->setHighlighted(true);
        }
        // Claims touches beside the buttons too; otherwise their release would not come to this
        // listener and the touch would pass on to what lies beneath.
        return true;
    };
    // Shared by the click and the back key. The dialog is taken away before the report is queued,
    // so whatever the callback sets off finds it already closed.
    auto answer = [host, dialog, id](int button) {
        removeOverlay(dialog);
        host->post([button, id] { native::onClickCallback(button, id); });
    };
    listener->onTouchEnded = [dialog, areas, answer](engine::Touch* touch, engine::Event*) {
        // Every button is reset, not just the one under the finger, since the touch may have moved
        // since it began.
        for (size_t i = 0; i < areas.size(); ++i) {
            auto* button = dynamic_cast<engine::ui::Button*>(dialog->getChildByName("button" + std::to_string(i)));
            if (button) button->setHighlighted(false);
        }
        // Where the touch ends decides, not where it began: sliding onto a button and releasing
        // answers it, and a release beside them all leaves the dialog open.
        for (size_t i = 0; i < areas.size(); ++i) {
            if (!areas[i].containsPoint(touch->getLocation())) continue;
            answer(static_cast<int>(i));
            return;
        }
    };
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, dialog);
    // The back key answers the dialog shown with its last button (the one that declines, or
    // the only one), and goes no further: the game under the dialog never hears it.
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [dialog](engine::KeyCode key, engine::Event* event) {
        if (key == engine::KeyCode::KEY_BACK && dialog->isVisible()) event->stopPropagation();
    };
    // Never negative, because `buttons` always holds at least the one from args[3]; with a single
    // button it is 0.
    const int last = static_cast<int>(buttons.size()) - 1;
    keys->onKeyReleased = [dialog, answer, last](engine::KeyCode key, engine::Event* event) {
        if (key != engine::KeyCode::KEY_BACK || !dialog->isVisible()) return;
        event->stopPropagation();
        answer(last);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, dialog);
}

// A full-screen stand-in for an ad with a countdown; `done` runs on the host thread when it
// has counted down. With `skip`, a skip button closes it early and `skip` runs instead.
void showAdOverlay(DesktopHost* host, const std::string& name, const std::string& caption, int frames,
                   std::function<void()> done, std::function<void()> skip = {}) {
    engine::Node* overlay = addOverlay(name, 235);
    if (!overlay) {
        // With no scene to draw on, the ad counts as having run its course at once, so the game
        // still receives the callbacks it waits for.
        host->post(std::move(done));
        return;
    }
    engine::Size size = overlay->getContentSize();
    overlay->addChild(
            makeLabel(engine::ui::Text::translate(caption), 44, engine::Vec2(size.width * 0.5f, size.height * 0.58f)));
    // The countdown in a ring-like badge, readable over anything.
    const float badge = 140.0f;
    overlay->addChild(
            makePanel(engine::Rect((size.width - badge) * 0.5f, size.height * 0.45f - badge * 0.5f, badge, badge),
                      engine::Color3B(60, 60, 60), 255));
    // Frames become seconds at 60 a second, rounded up: 300 shows 5, 301 shows 6, and the last 60
    // frames show 1, never 0.
    engine::Label* count =
            makeLabel(std::to_string((frames + 59) / 60), 72, engine::Vec2(size.width * 0.5f, size.height * 0.45f));
    count->enableOutline(engine::Color4B(0, 0, 0, 255), 2);
    overlay->addChild(count);
    // Shared by the skip button and the countdown. Whichever ends the ad first sets it, so just
    // one of `done` and `skip` is reported.
    auto over = std::make_shared<bool>(false);
    if (skip) {
        // The skip button's own listener: it lies above the overlay, so it sees a touch on it
        // before the overlay swallows the rest.
        const engine::Vec2 at(size.width * 0.82f, size.height * 0.92f);
        engine::ui::Button* button =
                makeDialogButton(engine::ui::Text::translate(kSkipText), false, at, 2 * kSkipHalfWidth);
        button->setName(kSkipButton);
        overlay->addChild(button);
        const engine::Rect area(at.x - kSkipHalfWidth, at.y - kSkipHalfHeight, 2 * kSkipHalfWidth, 2 * kSkipHalfHeight);
        auto* press = engine::EventListenerTouchOneByOne::create();
        press->setSwallowTouches(true);
        press->onTouchBegan = [overlay, button, area, over](engine::Touch* touch, engine::Event*) {
            // A refused touch goes on to the overlay's own listener, which swallows it.
            if (!overlay->isVisible() || *over || !area.containsPoint(touch->getLocation())) return false;
            button->setHighlighted(true);
            return true;
        };
        press->onTouchEnded = [host, overlay, button, skip, area, over](engine::Touch* touch, engine::Event*) {
            button->setHighlighted(false);
            // Sliding off the button before letting go cancels the skip, and the countdown goes
            // on.
            if (*over || !area.containsPoint(touch->getLocation())) return;
            *over = true;
            host->post(skip);
            removeOverlay(overlay);
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(press, button);
    }
    // Held by pointer so that the count lives on between ticks, whichever copy of the callback is
    // run.
    auto left = std::make_shared<int>(frames);
    overlay->schedule(
            [host, overlay, count, left, done, over](float) {
                if (*over) return;
                // Counts down before testing: 60 frames give 59 label updates and end on the 60th
                // tick, and a setting of 0 or less ends on the first.
                if (--*left > 0) {
                    count->setString(std::to_string((*left + 59) / 60));
                    return;
                }
                *over = true;
                host->post(done);
                removeOverlay(overlay);
            },
            0.0f, "countdown");
}

// Draws 128 random bits and overwrites six of them with the fixed version and variant marks. The
// generator is seeded once, at the first call, and carries on from there.
std::string newUuid() {
    static std::mt19937_64 generator{std::random_device{}()};
    uint64_t high = generator(), low = generator();
    // Replaces the top four bits of the third group, which therefore always starts with 4.
    high = (high & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;  // version 4
    // Forces the top two bits to binary 10, so the fourth group starts with 8, 9, a or b.
    low = (low & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;    // variant 1
    // 32 hex digits, 4 hyphens and the terminating zero.
    char buffer[37];
    std::snprintf(buffer, sizeof buffer, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xffff), static_cast<unsigned>(high & 0xffff),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xffffffffffffULL));
    return buffer;
}

}  // namespace

// The thread starts while the members are being initialised. That works because worker_ is
// declared last, after the mutex, the queue and the flags its loop uses; keep it last.
DesktopHost::DesktopHost(AdSettings ads) : ads_(ads), worker_([this] { workerLoop(); }) { defineMethods(); }

// Reports still queued are delivered before join returns, since the loop leaves only once the
// queue is empty. It must not run on the worker thread, which cannot join itself.
DesktopHost::~DesktopHost() {
    {
        // Set under the mutex so that the change cannot fall between the worker's test of the
        // condition and its going to sleep, which would lose the wake-up.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

// May be called from any thread, the worker included. `work` must hold a function and must not let
// an exception out, as that would end the program.
void DesktopHost::post(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(work));
    }
    wake_.notify_one();
}

// Not to be called from posted work: busy_ is true while that runs, so the wait would never end.
void DesktopHost::drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough, because an item leaves the queue before it is run; busy_
    // covers that gap.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void DesktopHost::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Testing the queue rather than stopping_ is what lets the remaining work finish after a
        // stop has been asked for.
        if (queue_.empty()) return;  // stopping with nothing left
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // Released while the work runs, so that other threads, and the work itself, can post
        // meanwhile.
        lock.unlock();
        work();
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

// A failed write is only logged; the caller is not told and goes on.
void DesktopHost::appendLine(const std::string& fileName, const std::string& line) {
    std::string path = engine::FileUtils::getInstance()->getWritablePath() + fileName;
    if (!engine::FileUtils::getInstance()->appendToPrivateFile(line + "\n", path))
        engine::log("desktop host: cannot append to \"%s\"", path.c_str());
}

void DesktopHost::showMovie() {
    ++moviesAsked_;
    // The request is counted before this test, so a setting of 3 fails the 3rd, 6th and 9th
    // request and 1 fails them all. The test for more than 0 turns the rule off and keeps the
    // remainder from dividing by zero.
    if (!ads_.movieReady || (ads_.movieFailEvery > 0 && moviesAsked_ % ads_.movieFailEvery == 0)) {
        appendLine("host-events.log", "movieError");
        post([] { native::onMovieErrorCallback(); });
        return;
    }
    // Left empty when the settings want no skip button; showAdOverlay takes an empty function to
    // mean just that.
    std::function<void()> skip;
    if (ads_.skipButton)
        skip = [] {
            native::onMovieEndCallback();
            native::onRestartCallback();
        };
    showAdOverlay(
            this, "host_movie", "動画広告", ads_.movieFrames,
            [this] {
                // Runs on the worker thread, hence the atomic counter. It is raised before the
                // callbacks, so code they reach already sees the new total; a skipped video does
                // not come here.
                ++moviesWatched_;
                native::onMovieCallback();
                native::onMovieEndCallback();
            },
            skip);
}

// Follows the same failure rule as showMovie but with its own counter. Failure and normal closing
// both end in onRestartCallback, so the game carries on either way.
void DesktopHost::showInterstitial() {
    ++interstitialsAsked_;
    if (!ads_.interstitialReady ||
        (ads_.interstitialFailEvery > 0 && interstitialsAsked_ % ads_.interstitialFailEvery == 0)) {
        appendLine("host-events.log", "interstitialError");
        post([] { native::onRestartCallback(); });
        return;
    }
    showAdOverlay(this, "host_interstitial", "広告", ads_.interstitialFrames, [] { native::onRestartCallback(); });
}

// Binds each method name and its JNI-style signature to a function: "(I)V" takes an integer and
// returns nothing, "()Z" returns a boolean. The functions outlive this call, so they hold `events`
// and `none` by copy. Each must return a Value, `none` for the void ones.
void DesktopHost::defineMethods() {
    auto events = [](const std::string& line) { appendLine("host-events.log", line); };
    auto none = host::Value();

    // The comma runs the logging first and then yields `none` as the result; other short entries
    // below do the same.
    define("initAd", "()V", [=](const host::Args&) { return events("initAd"), none; });
    define("isInterstitial", "()Z", [this](const host::Args&) { return host::Value(ads_.interstitialReady); });
    define("showInterstitial", "(I)V", [this, events, none](const host::Args& a) {
        events("showInterstitial " + host::toString(a.empty() ? none : a[0]));
        showInterstitial();
        return none;
    });
    // Tells only the ready setting; movieFailEvery can still make the showMovie that follows fail.
    define("isMovie", "()Z", [this](const host::Args&) { return host::Value(ads_.movieReady); });
    define("showMovie", "(I)V", [this, events, none](const host::Args&) {
        events("showMovie");
        showMovie();
        return none;
    });
    define("reqReview", "()V", [none](const host::Args&) { return appendLine("host-review.log", "review"), none; });
    define("feedBack", "()V", [none](const host::Args&) {
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
            // A request that comes during a shake is dropped, so two shakes never add up.
            if (!scene->getActionByTag(kShakeTag)) {
                // The steps are relative and sum to zero (8 - 16 + 8), so the scene ends where it
                // began after 0.12 seconds. Keep that sum when changing them.
                engine::Action* shake = engine::Sequence::create(engine::MoveBy::create(0.03f, engine::Vec2(8, 0)),
                                                                 engine::MoveBy::create(0.06f, engine::Vec2(-16, 0)),
                                                                 engine::MoveBy::create(0.03f, engine::Vec2(8, 0)));
                shake->setTag(kShakeTag);
                scene->runAction(shake);
            }
        }
        return none;
    });
    define("sendEvent", "(Ljava/lang/String;Z)V", [=](const host::Args& a) {
        if (a.size() >= 2) events("event " + host::toString(a[0]) + " " + host::toString(a[1]));
        return none;
    });
    define("sendEventLevel", "(IILjava/lang/String;)V", [=](const host::Args& a) {
        if (a.size() >= 3)
            events("level " + host::toString(a[0]) + " " + host::toString(a[1]) + " " + host::toString(a[2]));
        return none;
    });
    define("setUserProperty", "(Ljava/lang/String;Ljava/lang/String;)V", [=](const host::Args& a) {
        if (a.size() >= 2) events("property " + host::toString(a[0]) + " " + host::toString(a[1]));
        return none;
    });
    define("ironBanner", "(I)V",
           [=](const host::Args& a) { return events("banner " + host::toString(a.empty() ? none : a[0])), none; });
    define("destroyBanner", "()V", [=](const host::Args&) { return events("destroyBanner"), none; });
    // Written in the order id, delay, text: ("Hello", 60, 3) becomes "show 3 after 60s Hello".
    // Nothing is scheduled here, only recorded.
    define("showLocalNotification", "(Ljava/lang/String;II)V", [none](const host::Args& a) {
        if (a.size() >= 3)
            appendLine("host-notifications.log",
                       "show " + host::toString(a[2]) + " after " + host::toString(a[1]) + "s " + host::toString(a[0]));
        return none;
    });
    define("cancelLocalNotification", "(I)V", [none](const host::Args& a) {
        if (!a.empty()) appendLine("host-notifications.log", "cancel " + host::toString(a[0]));
        return none;
    });
    define("share", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", [this, none](const host::Args& a) {
        if (a.size() < 5) return none;
        appendLine("host-share.log", "share " + host::toString(a[0]) + " " + host::toString(a[1]) + " " +
                                             host::toString(a[2]) + " " + host::toString(a[3]));
        // Taken out now because the posted work runs after this call, when the argument list may
        // be gone.
        int bonus = integer(a[4]);
        post([bonus] { native::onShareCallback(bonus); });
        return none;
    });
    define("showAlert",
           "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
           [this, none](const host::Args& a) {
               // Returns as soon as the dialog is up; the answer comes later through
               // onClickCallback, matched by the id in the last argument.
               showAlertDialog(this, a);
               return none;
           });
    define("clash_log", "(Ljava/lang/String;Ljava/lang/String;)V", [none](const host::Args& a) {
        // The game's log channel: ordinary lines, not crashes (those go to crash.log).
        if (a.size() >= 2) appendLine(kGameLogFile, text(a[0]) + " " + text(a[1]));
        return none;
    });
    // Makes a new id on every call and keeps none, so a caller that needs a lasting id has to
    // store it.
    define("createUserId", "()Ljava/lang/String;", [](const host::Args&) { return host::Value(newUuid()); });
}

}  // namespace desktop
