#pragma once
// A bot that plays the farm for long unattended runs (--autoplay). Once per second of game time it
// acts through the inputs a player has: touches at the widgets' positions (the buttons of alerts
// and popups, the enemies, the truck when it pulses, the pig house and the pasture near the pigs),
// and it buys what pays back soonest (PurchasePlan.h), saving up for it when the coins are short.
// It plays only through the screens a player touches: feed units through the feed rows and their
// popup, feed ranks and houses through the shop screen and its popups, bones through the farm's
// dog house and its bone shop, the boost video on the status screen and the bone video in the
// bone shop, and the reset through the status screen's reset row and its popup, while that row
// offers it (the last feed at its top rank). Once per game minute it prints one progress line.
//
// Everything it decides comes from its own seeded generator and the game's state, so a run is
// reproducible from its seed and clock. Main thread only.
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "Classes/Menu/GUIMenu.h"
#include "engine/scene/NodeSearch.h"

namespace engine {
class Node;
struct Vec2;
namespace ui {
class Widget;
}
}  // namespace engine
class GameManager;

namespace desktop {

class Autoplay {
public:
    // Frames between two turns of the bot (one second of game time) and between two progress lines
    // (one game minute).
    static constexpr long long kTurnFrames = 60;
    static constexpr long long kProgressFrames = 3600;
    // Frames between two counts of the scene's nodes for their peak (five turns; every
    // progress line counts them too).
    static constexpr long long kNodeCountFrames = 300;
    // A farm is reset no earlier than once it has run this many of its own frames (20 game
    // minutes), and only while the status screen offers the reset.
    static constexpr int kResetAfterFrames = 20 * 3600;
    // A video is asked for every this many frames of the farm (5 game minutes).
    static constexpr int kVideoEveryFrames = 5 * 3600;

    // `progress` receives the progress lines (null: none). With `trace`, it also receives
    // "autoplay money frame=N coin=C stock=S" once a frame has changed coins or stock (and
    // once for what the farm loaded), and "autoplay act=WHAT frame=N" before each act that
    // moves money (ship, buy, answer, video, reset), each line flushed at once: a test that
    // kills the program knows what the store had acknowledged.
    Autoplay(uint32_t seed, std::FILE* progress, int resetAfterFrames = kResetAfterFrames, bool trace = false);

    // Called by the program once per frame, before the frame runs.
    void step(long long frame);
    // Called once the run's last frame has run: the trace's last money line.
    void finish(long long frame) { traceMoney(frame); }

    // What the run has seen so far, for the progress lines and the final summary.
    struct Counters {
        long long turns = 0;
        long long taps = 0;
        long long shipments = 0;
        long long purchases = 0;
        long long videos = 0;
        long long resets = 0;
        long long popupsAnswered = 0;
        long long alertsAnswered = 0;
        size_t peakPigs = 0;
        size_t peakPending = 0;
        size_t peakActionTargets = 0;
        size_t peakNodes = 0;
        size_t peakListeners = 0;
    };
    const Counters& counters() const { return counters_; }

    // One progress line: frame, coin, mps, pigs, enemies, resets and the sizes that must stay
    // bounded (pending nodes, action targets, nodes in the scene, event listeners).
    std::string progressLine(long long frame) const;
    // The last line of a run: what the bot did and the peaks of the bounded sizes.
    std::string summaryLine(long long frame) const;

private:
    void turn();
    // Answers a host alert or the topmost popup; true when the farm waits for one this turn.
    bool answerDialogs();
    // Presses what leads on in popup `top`; false when it offers nothing to press.
    bool answerPopup(engine::Node* top);
    void tapEnemies(GameManager& manager);
    void tapTruck(GameManager& manager);
    void tapPigHouse(GameManager& manager);
    void tapPasture(GameManager& manager);
    void buy(GameManager& manager);
    // Buys rank `slot` of shop list item `item` through the shop screen and its popup; true
    // when the popup's buy button took the press.
    bool buyInShop(int item, int slot);
    // Buys a bone through the farm's dog house and its bone shop; true when a dog came.
    bool buyBone(GameManager& manager);
    // Opens the bone shop from the farm's dog house, presses `button` there and closes what is
    // still open; true when the button took the press.
    bool pressInBoneShop(GameManager& manager, const char* button);
    // The menu with screen `ui` open, opened with its menu button when it is not; null when it
    // cannot be opened.
    GUIMenu* openScreen(GUIMenu::UI ui, const char* menuButton);
    // Opens screen `ui` with its menu button, presses the widget at `path` there and closes the
    // screen again; true when the widget took the press.
    bool pressOnScreen(GUIMenu::UI ui, const char* menuButton, const char* path);
    // Closes whatever menu screen is still open, back to the farm.
    void closeScreens();
    // Buys units of feed `esa` through its row on the feed screen and its popup, pressing the
    // popup's buy button again while another unit of that feed pays back soonest, at most
    // `most` units; the units bought.
    int buyFeedUnits(GameManager& manager, int esa, int most);
    void askForVideo(GameManager& manager);
    bool resetIfDue(GameManager& manager);
    // A touch that begins and ends at a world point.
    void touch(const engine::Vec2& world);
    // Presses a widget at a point of its box where no pig stands in front of it; false when
    // pigs cover every point tried or the widget did not take the press.
    bool touchClearOfPigs(GameManager& manager, engine::ui::Widget* widget);
    // Touches a widget at the centre of its box; false when it is not there to touch.
    bool touchWidget(engine::Node* widget);
    void observe();
    // A node of the farm's layout: the actors' layer is not searched (none of its nodes
    // carries a layout name), and answers are kept while the layout stays as it is.
    engine::Node* farmNode(GameManager& manager, const std::string& name);
    // The trace: money changed since the last line, and an act about to happen.
    void traceMoney(long long frame);
    void traceAct(const char* what);

    std::mt19937 random_;
    std::FILE* progress_;
    Counters counters_;
    int nextTouchId_ = 1000000;
    bool videoAsked_ = false;
    int resetAfterFrames_;
    bool trace_;
    long long frame_ = 0;
    const GameManager* tracedManager_ = nullptr;
    std::string tracedMoney_;
    engine::NodeFinder farmFinder_;
};

}  // namespace desktop
