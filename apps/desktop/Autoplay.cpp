#include "apps/desktop/Autoplay.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Classes/Menu/GUIMenu.h"
#include "Classes/Menu/Kouhai.h"
#include "Classes/Menu/Shop.h"
#include "Classes/Pigs/Coin.h"
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "apps/desktop/PurchasePlan.h"
#include "engine/actions/ActionManager.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPath.h"

namespace desktop {

namespace {

// Popup buttons in the order a player who wants to move on would press them: the video offer first
// (it pays), then whatever leads on or closes the popup.
const char* const kPopupButtons[] = {"moviebutton", "next",         "tutorial_stamp", "yesbutton",
                                     "buybutton",   "cancelbutton", "nobutton",       "closebutton"};
// Purchases in one turn at most, so a rich farm still spends over several turns.
constexpr int kPurchasesPerTurn = 40;
// Points across a building's box (this many a side) tried for a touch that misses the pigs.
constexpr int kClearTouchGrid = 4;
// Popups answered in one turn at most.
constexpr int kPopupsPerTurn = 20;
// Pasture taps per turn: near pigs, so they come to the feed and their kinds get discovered.
constexpr int kPastureTapsPerTurn = 3;

// The host's overlays on the running scene.
constexpr const char* kHostAlert = "host_alert";
constexpr const char* kHostMovie = "host_movie";
constexpr const char* kHostInterstitial = "host_interstitial";

size_t countNodes(const engine::Node* root) {
    if (!root) return 0;
    size_t n = 1;
    for (const engine::Node* child : root->getChildren()) n += countNodes(child);
    return n;
}

bool shownOnScreen(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// A widget a player could press now.
bool pressable(engine::Node* node) {
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    return widget && widget->isTouchEnabled() && widget->isEnabled() && shownOnScreen(widget);
}

// The first pressable widget under `root`, breadth first.
engine::Node* firstPressable(engine::Node* root) {
    return engine::findNodeIf(root, [root](engine::Node* node) { return node != root && pressable(node); });
}

engine::Vec2 worldCentre(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
}

engine::Vec2 worldPosition(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// The menu of the running farm scene; null on the splash.
GUIMenu* findMenu() {
    return dynamic_cast<GUIMenu*>(engine::findNodeByName(engine::Director::getInstance()->getRunningScene(), "menu"));
}

// Closes what a purchase popup still shows the way a player would.
void closePopup(engine::Node* popup) {
    if (!popup || !popup->getParent()) return;
    for (const char* close : {"closebutton", "cancelbutton", "nobutton"})
        if (engine::ui::pressPath(popup, close) == engine::ui::PressResult::PRESSED) return;
}

}  // namespace

Autoplay::Autoplay(uint32_t seed, std::FILE* progress, int resetAfterFrames, bool trace)
    : random_(seed), progress_(progress), resetAfterFrames_(resetAfterFrames), trace_(trace) {}

void Autoplay::traceMoney(long long frame) {
    GameManager* manager = GameManager::getInstance();
    if (!trace_ || !progress_ || !manager || !manager->getFarm()) return;
    std::string money = "coin=" + coinToString(manager->getCoin()) + " stock=" + coinToString(manager->getStockCoin());
    if (manager == tracedManager_ && money == tracedMoney_) return;
    tracedManager_ = manager;
    tracedMoney_ = money;
    std::fprintf(progress_, "autoplay money frame=%lld %s\n", frame, money.c_str());
    std::fflush(progress_);
}

void Autoplay::traceAct(const char* what) {
    if (!trace_ || !progress_) return;
    std::fprintf(progress_, "autoplay act=%s frame=%lld\n", what, frame_);
    std::fflush(progress_);
}

void Autoplay::step(long long frame) {
    frame_ = frame;
    traceMoney(frame);
    // The progress line shows the farm as the frames left it, before this turn's touches (a
    // purchase through a popup pauses the farm until the popup has gone).
    if (frame > 0 && frame % kProgressFrames == 0) {
        observe();
        if (progress_) {
            std::fprintf(progress_, "%s\n", progressLine(frame).c_str());
            std::fflush(progress_);
        }
    }
    if (frame > 0 && frame % kTurnFrames == 0) turn();
}

void Autoplay::turn() {
    ++counters_.turns;
    observe();
    GameManager* manager = GameManager::getInstance();
    if (!manager || !manager->getFarm()) return;  // still on the splash
    if (answerDialogs()) return;
    closeScreens();
    if (resetIfDue(*manager)) return;
    tapEnemies(*manager);
    tapTruck(*manager);
    tapPigHouse(*manager);
    tapPasture(*manager);
    buy(*manager);
    askForVideo(*manager);
}

bool Autoplay::answerDialogs() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return true;
    // A video or an interstitial counts down on its own; the farm waits for it.
    if (scene->getChildByName(kHostMovie) || scene->getChildByName(kHostInterstitial)) return true;
    if (engine::Node* alert = scene->getChildByName(kHostAlert)) {
        // The last button: "いいえ" of the quit question, the retry of a failed video.
        for (int i = 2; i >= 0; --i) {
            engine::Node* button = alert->getChildByName("button" + std::to_string(i));
            if (!button) continue;
            traceAct("answer");
            touch(worldPosition(button));
            ++counters_.alertsAnswered;
            return true;
        }
        return true;
    }
    GameManager* manager = GameManager::getInstance();
    engine::Node* layer = manager ? manager->getPopupLayer() : nullptr;
    // Popups that close at a press are answered one after the other, as a player clears a stack
    // of "new pig" popups before going on; one that stays open (a next page, a show that plays)
    // takes the rest of the turn.
    for (int n = 0; n < kPopupsPerTurn; ++n) {
        if (!layer || layer->getChildren().empty()) return false;
        engine::Node* top = layer->getChildren().back();
        // Held through the press: a popup that closes may be freed with it.
        top->retain();
        const bool answered = answerPopup(top);
        const bool stays = top->getParent() == layer;
        top->release();
        if (!answered) return false;
        ++counters_.popupsAnswered;
        if (stays) return true;
    }
    return true;
}

bool Autoplay::answerPopup(engine::Node* top) {
    for (const char* name : kPopupButtons) {
        engine::Node* button = engine::findNodeByName(top, name);
        if (!button || !pressable(button)) continue;
        traceAct("answer");
        if (touchWidget(button)) return true;
    }
    // A popup without the usual buttons: whatever it offers to press. One with nothing to press
    // (the mating show, which closes on its own) leaves the farm to the player meanwhile.
    engine::Node* button = firstPressable(top);
    if (!button) return false;
    traceAct("answer");
    return touchWidget(button);
}

void Autoplay::tapEnemies(GameManager& manager) {
    // A copy: a tap may end an enemy's visit.
    const std::vector<FarmActor*> enemies(manager.getEnemies().begin(), manager.getEnemies().end());
    for (FarmActor* enemy : enemies) {
        if (!enemy->getParent()) continue;
        touch(worldPosition(enemy));
    }
}

engine::Node* Autoplay::farmNode(GameManager& manager, const std::string& name) {
    return farmFinder_.find(manager.getFarm(), name, manager.getPigLayer());
}

void Autoplay::tapTruck(GameManager& manager) {
    if (!manager.isTruckReady()) return;
    engine::Node* truck = farmNode(manager, "track");
    if (!truck || !pressable(truck)) return;
    traceAct("ship");
    if (touchWidget(truck)) ++counters_.shipments;
}

void Autoplay::tapPigHouse(GameManager& manager) {
    if (manager.isEnemy()) return;
    if (engine::Node* house = farmNode(manager, "pighouse"))
        if (pressable(house)) touchWidget(house);
}

void Autoplay::tapPasture(GameManager& manager) {
    if (manager.isEnemy()) return;
    auto* area = dynamic_cast<engine::ui::Widget*>(farmNode(manager, "tap"));
    if (!area || !pressable(area)) return;
    engine::Node* farm = manager.getFarm();
    const auto& pigs = manager.getPigs();
    for (int i = 0; i < kPastureTapsPerTurn; ++i) {
        engine::Vec2 at = worldCentre(area);
        if (!pigs.empty()) {
            std::uniform_int_distribution<size_t> pick(0, pigs.size() - 1);
            engine::Vec2 pig = farm->convertToWorldSpace(pigs.at(pick(random_))->getPosition());
            if (area->hitTest(pig)) at = pig;
        }
        touch(at);
    }
}

void Autoplay::buy(GameManager& manager) {
    if (manager.isEnemy() || manager.isPaused()) return;
    for (int n = 0; n < kPurchasesPerTurn; ++n) {
        // What pays back soonest, saving up for it while the coins are short.
        const std::vector<Offer> list = currentOffers(manager);
        const Offer* best = nextPurchase(list, manager.getCoin(), manager.getMps());
        if (!best || manager.getCoin() < best->price) return;
        traceAct("buy");
        if (best->kind == Offer::Kind::FeedUnit) {
            // Feed units as fast as the feed rows sell them: the popup stays open for as long
            // as more units of its feed are the best buy.
            const int units = buyFeedUnits(manager, best->feed, kPurchasesPerTurn - n);
            if (units == 0) return;
            counters_.purchases += units;
            n += units - 1;
            continue;
        }
        // One rank or bone a turn: the shop's or the dog house's popups take the turn.
        bool bought = false;
        switch (best->kind) {
            case Offer::Kind::FeedRank:
                bought = buyInShop(Shop::kFirstFeedItem + best->feed, best->rank);
                break;
            case Offer::Kind::PigHouse:
                bought = buyInShop(Shop::kPigHouseItem, best->rank);
                break;
            case Offer::Kind::DogHouse:
                bought = buyInShop(Shop::kDogHouseItem, best->rank);
                break;
            case Offer::Kind::Bone:
                bought = buyBone(manager);
                break;
            case Offer::Kind::FeedUnit:
                break;
        }
        if (bought) ++counters_.purchases;
        return;
    }
}

bool Autoplay::buyInShop(int item, int slot) {
    using engine::ui::PressResult;
    GameManager* manager = GameManager::getInstance();
    GUIMenu* menu = manager ? openScreen(GUIMenu::SHOP, "shop") : nullptr;
    if (!menu) return false;
    Shop* shop = menu->getShop();
    engine::Node* section = shop ? shop->getSection(item) : nullptr;
    char name[32];
    std::snprintf(name, sizeof name, "shopitembutton%02d", slot);
    auto* rank = dynamic_cast<engine::ui::Widget*>(engine::findNodeByName(section, name));
    bool bought = false;
    if (rank && engine::ui::press(rank) == PressResult::PRESSED) {
        ++counters_.taps;
        engine::Node* layer = manager->getPopupLayer();
        engine::Node* popup = layer && !layer->getChildren().empty() ? layer->getChildren().back() : nullptr;
        if (popup && engine::ui::pressPath(popup, "buybutton") == PressResult::PRESSED) {
            ++counters_.taps;
            bought = true;
        }
        closePopup(popup);
    }
    // Back to the farm: the shop closes again.
    if (menu->isOpen(GUIMenu::SHOP)) engine::ui::pressPath(menu, "shop");
    return bought;
}

int Autoplay::buyFeedUnits(GameManager& manager, int esa, int most) {
    using engine::ui::PressResult;
    engine::Node* layer = manager.getPopupLayer();
    GUIMenu* menu = layer ? openScreen(GUIMenu::ESA, "food") : nullptr;
    if (!menu) return 0;
    auto* list = dynamic_cast<engine::ui::ListView*>(engine::findNodeByName(menu, "scroll_0"));
    engine::ui::Widget* wrapper = list ? list->getItem(esa) : nullptr;
    engine::Node* row = wrapper && !wrapper->getChildren().empty() ? wrapper->getChildren().front() : nullptr;
    const int before = manager.getEsaNum(esa);
    if (row && engine::ui::pressPath(row, before == 0 ? "firstbuy" : "foodorderbutton") == PressResult::PRESSED) {
        ++counters_.taps;
        engine::Node* popup = layer->getChildren().empty() ? nullptr : layer->getChildren().back();
        // Held while it is pressed: the first unit of a feed closes the popup.
        if (popup) popup->retain();
        for (int n = 0; popup && popup->getParent() == layer && n < most; ++n) {
            const int units = manager.getEsaNum(esa);
            if (n > 0) traceAct("buy");
            if (engine::ui::pressPath(popup, "buybutton") != PressResult::PRESSED) break;
            ++counters_.taps;
            if (manager.getEsaNum(esa) == units) break;
            // On while another unit of this feed is still what pays back soonest.
            const std::vector<Offer> offers = currentOffers(manager);
            const Offer* next = nextPurchase(offers, manager.getCoin(), manager.getMps());
            if (!next || next->kind != Offer::Kind::FeedUnit || next->feed != esa || manager.getCoin() < next->price)
                break;
        }
        closePopup(popup);
        if (popup) popup->release();
    }
    // Back to the farm: the feed screen closes again.
    if (menu->isOpen(GUIMenu::ESA)) engine::ui::pressPath(menu, "food");
    return manager.getEsaNum(esa) - before;
}

bool Autoplay::buyBone(GameManager& manager) {
    const int64_t dogs = manager.getDogCount();
    return pressInBoneShop(manager, "buybutton") && manager.getDogCount() > dogs;
}

bool Autoplay::pressInBoneShop(GameManager& manager, const char* button) {
    using engine::ui::PressResult;
    auto* dogHouse = dynamic_cast<engine::ui::Widget*>(farmNode(manager, "dog_button"));
    engine::Node* layer = manager.getPopupLayer();
    if (!dogHouse || !layer || !pressable(dogHouse)) return false;
    auto top = [layer]() -> engine::Node* {
        return layer->getChildren().empty() ? nullptr : layer->getChildren().back();
    };
    // Pigs walk in front of the house and take a touch that lands on them: the house is touched
    // where no pig stands, or not this turn.
    const engine::Node* before = top();
    if (!touchClearOfPigs(manager, dogHouse)) return false;
    engine::Node* dogPopup = top();
    if (dogPopup == before) return false;
    bool pressed = false;
    if (dogPopup && engine::ui::pressPath(dogPopup, "shopitembutton_dog") == PressResult::PRESSED) {
        ++counters_.taps;
        engine::Node* boneShop = top();
        if (boneShop && boneShop != dogPopup) {
            pressed = engine::ui::pressPath(boneShop, button) == PressResult::PRESSED;
            if (pressed) ++counters_.taps;
            if (boneShop->getParent()) engine::ui::pressPath(boneShop, "cancelbutton");
        }
    }
    // Back to the farm: the dog house's popup closes as a player would close it.
    if (dogPopup && dogPopup->getParent()) engine::ui::pressPath(dogPopup, "cancelbutton");
    return pressed;
}

void Autoplay::closeScreens() {
    GUIMenu* menu = findMenu();
    if (!menu) return;
    // A screen left open under a video (whose pause holds the menu's buttons) closes afterwards.
    const std::pair<GUIMenu::UI, const char*> buttons[] = {
            {GUIMenu::ESA, "food"}, {GUIMenu::SHOP, "shop"}, {GUIMenu::KOUHAI, "kouhai"}, {GUIMenu::STATUS, "etc"}};
    for (const auto& [ui, button] : buttons)
        if (menu->isOpen(ui)) engine::ui::pressPath(menu, button);
}

GUIMenu* Autoplay::openScreen(GUIMenu::UI ui, const char* menuButton) {
    GUIMenu* menu = findMenu();
    if (!menu) return nullptr;
    if (menu->getCurrentUI() != ui || !menu->isOpen(ui)) {
        if (engine::ui::pressPath(menu, menuButton) != engine::ui::PressResult::PRESSED) return nullptr;
        ++counters_.taps;
    }
    return menu;
}

bool Autoplay::pressOnScreen(GUIMenu::UI ui, const char* menuButton, const char* path) {
    using engine::ui::PressResult;
    GUIMenu* menu = openScreen(ui, menuButton);
    if (!menu) return false;
    const bool pressed = engine::ui::pressPath(menu, path) == PressResult::PRESSED;
    if (pressed) ++counters_.taps;
    // Back to the farm: the screen closes again.
    if (menu->isOpen(ui)) engine::ui::pressPath(menu, menuButton);
    return pressed;
}

void Autoplay::askForVideo(GameManager& manager) {
    const int age = manager.getFrameAllCounter();
    if (age == 0 || age % kVideoEveryFrames >= static_cast<int>(kTurnFrames)) return;
    if (manager.isEnemy() || manager.isNowBoost() || manager.getMovieStatus() != 0 || !AdUtils::isMovie()) return;
    // The day's mating first, through the mating screen's video; then boost and bone videos by
    // turns, the bone video only while a dog would be granted.
    if (manager.getTutorial() == kTutorialFinished && Kouhai::isAvailable()) {
        traceAct("mating");
        if (pressOnScreen(GUIMenu::KOUHAI, "kouhai", "scroll_2/kouhai/moviebutton")) {
            ++counters_.videos;
            return;
        }
    }
    const bool bone = videoAsked_ && manager.getDogCount() < kBonePriceCount;
    videoAsked_ = !videoAsked_;
    traceAct("video");
    const bool asked = bone ? pressInBoneShop(manager, "moviebutton_2")
                            : pressOnScreen(GUIMenu::STATUS, "etc", "boostmenu/moviebutton");
    if (asked) ++counters_.videos;
}

bool Autoplay::resetIfDue(GameManager& manager) {
    using engine::ui::PressResult;
    if (manager.getFrameAllCounter() < resetAfterFrames_ || manager.isStockLocked()) return false;
    if (manager.getTutorial() != kTutorialFinished || manager.getMovieStatus() != 0) return false;
    // Only while the status screen offers the reset: the last feed at its top rank.
    if (manager.getEsaRank(kEsaCount - 1) != kEsaRankCount - 1) return false;
    GUIMenu* menu = findMenu();
    engine::Node* layer = manager.getPopupLayer();
    if (!menu || !layer) return false;
    if (engine::ui::pressPath(menu, "etc") != PressResult::PRESSED) return false;
    ++counters_.taps;
    bool reset = false;
    if (engine::ui::pressPath(menu, "resetmenu/buybutton") == PressResult::PRESSED && !layer->getChildren().empty()) {
        ++counters_.taps;
        traceAct("reset");
        // The confirmation builds a new farm: nothing of the old one is touched afterwards.
        reset = engine::ui::pressPath(layer->getChildren().back(), "yesbutton") == PressResult::PRESSED;
    }
    if (!reset) {
        closeScreens();
        return false;
    }
    ++counters_.taps;
    ++counters_.resets;
    return true;
}

void Autoplay::touch(const engine::Vec2& world) {
    engine::Director* director = engine::Director::getInstance();
    const int id = nextTouchId_++;
    director->dispatchTouchBegan(id, world);
    director->dispatchTouchEnded(id, world);
    ++counters_.taps;
}

bool Autoplay::touchClearOfPigs(GameManager& manager, engine::ui::Widget* widget) {
    const engine::Size size = widget->getContentSize();
    for (int row = 1; row <= kClearTouchGrid; ++row)
        for (int column = 1; column <= kClearTouchGrid; ++column) {
            const engine::Vec2 at = widget->convertToWorldSpace(engine::Vec2(
                    size.width * column / (kClearTouchGrid + 1), size.height * row / (kClearTouchGrid + 1)));
            if (!widget->hitTest(at) || manager.pigAt(at)) continue;
            if (engine::ui::pressAt(widget, at) != engine::ui::PressResult::PRESSED) return false;
            ++counters_.taps;
            return true;
        }
    return false;
}

bool Autoplay::touchWidget(engine::Node* widget) {
    auto* w = dynamic_cast<engine::ui::Widget*>(widget);
    if (!w) return false;
    const engine::Vec2 at = worldCentre(w);
    if (!w->hitTest(at)) return false;
    touch(at);
    return true;
}

void Autoplay::observe() {
    GameManager* manager = GameManager::getInstance();
    engine::Director* director = engine::Director::getInstance();
    if (manager) {
        counters_.peakPigs = std::max(counters_.peakPigs, manager->getPigs().size());
        counters_.peakPending = std::max(counters_.peakPending, manager->getPendingReleaseCount());
    }
    counters_.peakActionTargets =
            std::max(counters_.peakActionTargets, director->getActionManager()->getNumberOfTargets());
    // Walking the whole scene is the dearest of these figures: it is counted every few turns
    // (and at every progress line), which a leak still cannot slip past.
    if (frame_ % kNodeCountFrames == 0)
        counters_.peakNodes = std::max(counters_.peakNodes, countNodes(director->getRunningScene()));
    counters_.peakListeners = std::max(counters_.peakListeners, director->getEventDispatcher()->getListenerCount());
}

std::string Autoplay::progressLine(long long frame) const {
    GameManager* manager = GameManager::getInstance();
    engine::Director* director = engine::Director::getInstance();
    char line[512];
    if (!manager) {
        std::snprintf(line, sizeof line, "autoplay frame=%lld scene=splash", frame);
        return line;
    }
    std::snprintf(line, sizeof line,
                  "autoplay frame=%lld coin=%s mps=%s pigs=%zu enemies=%zu "
                  "enemy_count=%lld resets=%lld around=%d "
                  "paused=%d movie=%d pending=%zu action_targets=%zu nodes=%zu "
                  "listeners=%zu purchases=%lld videos=%lld",
                  frame, coinToString(manager->getCoin()).c_str(), coinToString(manager->getMps()).c_str(),
                  manager->getPigs().size(), manager->getEnemies().size(),
                  static_cast<long long>(manager->getEnemyCount()), counters_.resets, manager->getAround(),
                  manager->isPaused() ? 1 : 0, manager->getMovieStatus(), manager->getPendingReleaseCount(),
                  director->getActionManager()->getNumberOfTargets(), countNodes(director->getRunningScene()),
                  director->getEventDispatcher()->getListenerCount(), counters_.purchases, counters_.videos);
    return line;
}

std::string Autoplay::summaryLine(long long frame) const {
    char line[512];
    std::snprintf(line, sizeof line,
                  "autoplay done frames=%lld turns=%lld taps=%lld shipments=%lld "
                  "purchases=%lld videos=%lld "
                  "resets=%lld popups=%lld alerts=%lld peak_pigs=%zu "
                  "peak_pending=%zu peak_action_targets=%zu "
                  "peak_nodes=%zu peak_listeners=%zu",
                  frame, counters_.turns, counters_.taps, counters_.shipments, counters_.purchases, counters_.videos,
                  counters_.resets, counters_.popupsAnswered, counters_.alertsAnswered, counters_.peakPigs,
                  counters_.peakPending, counters_.peakActionTargets, counters_.peakNodes, counters_.peakListeners);
    return line;
}

}  // namespace desktop
