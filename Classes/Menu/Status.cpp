/*
 * Fills a scrolling list with rows loaded from layouts, binds their buttons and keeps what they
 * show in step with the stored switches and the game manager. Setting() must run first, since it
 * finds the list that row() searches and that update() needs. A tap on a switch goes through
 * setSwitch() into the key-value store, and the next update() reads it back from there to choose
 * the pictures. The video, reset and count states are compared with the last ones set, whose start
 * value of -1 makes the first refresh treat them as changed.
 */
#include "Classes/Menu/Status.h"

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Popup/PopupBase.h"
#include "Classes/Popup/PopupReset.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Advertising/LocalNotification.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/base/Log.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/scene/NodeSearch.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPath.h"

namespace {

constexpr const char* kList = "scroll_4";
constexpr const char* kBlankBottom = "blank_bottom";
// The last feed at its top rank opens the reset.
constexpr int kResetFeed = kEsaCount - 1;
constexpr int kResetRank = kEsaRankCount - 1;
// The bonus shown is the reset count times this, so 3 resets read 4.5.
constexpr float kBonusPerReset = 1.5f;
// The ids of the reminders scheduled when the game goes to the background.
constexpr int kReminderIds = 15;
// The reward code of a boost video.
constexpr int kMovieBoost = 2;
const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kGray(166, 166, 166);

// A key that was never stored reads as on.
bool switchOn(const char* key) { return UserDefaultCache::getInstance()->getBoolForKey(key, true); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------------------------

void Status::Setting(engine::Node* tab) {
    list_ = dynamic_cast<engine::ui::ListView*>(engine::findNodeByName(tab, kList));
    if (!list_) {
        engine::log("Status: the tab window has no list \"%s\"; the status screen is empty", kList);
        return;
    }
    list_->setGray(false);
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    addRow("boostmenu", "boostmenu");
    addRow("settings", "settings");
    // The three switch rows share one layout, so their buttons and captions have the same names in
    // each; the row names given here are what tells them apart in widget().
    addRow("settings", "bgm");
    addRow("settings", "se");
    GameManager* manager = GameManager::getInstance();
    // Decided once, while the list is built: update() can fill this row but does not add it.
    if (manager && manager->getAround() != 0) addRow("farmcount", "farmcount");
    addRow("resetmenu", "resetmenu");
    addRow(kBlankBottom, "");

    using Type = engine::ui::Widget::TouchEventType;
    if (auto* movie = widget("boostmenu", "moviebutton")) {
        movie->setTouchEnabled(true);
        // The touch is passed on as well, so that a drag starting on the button can still scroll
        // the list.
        movie->setSwallowTouches(false);
        movie->setScaleAnimeStart();
        movie->addTouchEventListener([](engine::Ref*, Type type) {
            if (type != Type::ENDED) return;
            GameManager* gm = GameManager::getInstance();
            if (!gm) return;
            // The reward code is handed over before the video is started, so the request is
            // already made when the video runs.
            gm->movieRequest(kMovieBoost);
            AdUtils::showMovie();
            gm->stop();
        });
    }
    bindSwitches("settings", kPush);
    bindSwitches("bgm", kBgm);
    bindSwitches("se", kSe);
    if (auto* reset = widget("resetmenu", "buybutton")) {
        reset->setSwallowTouches(false);
        reset->setButton(false);
        reset->addTouchEventListener([](engine::Ref*, Type type) {
            if (type != Type::ENDED) return;
            GameManager* gm = GameManager::getInstance();
            PopupReset* popup = PopupReset::create();
            if (!gm || !popup) return;  // the popup said why
            popup->Setting();
            gm->setPopup(popup, false);
        });
    }
    // Runs last because it looks up the rows added above; it also turns the video button off again
    // if no video is ready.
    update();
}

// Puts the loaded layout inside a plain widget, because the list's items are widgets while a
// layout's root is only known to be a node. The name goes on the inner node, which is where row()
// looks for it.
void Status::addRow(const std::string& layout, const std::string& name) {
    engine::Node* content = engine::loader::LayoutLoader::createNode(layout);
    if (!content) {
        engine::log("Status: the layout \"%s\" could not be loaded; the status screen lacks that row", layout.c_str());
        return;
    }
    if (!name.empty()) content->setName(name);
    engine::ui::Widget* wrapper = engine::ui::Widget::create();
    wrapper->setContentSize(content->getContentSize());
    wrapper->addChild(content);
    list_->pushBackCustomItem(wrapper);
}

// Looks exactly two levels down, at the children of each list item, and returns the first match,
// so a second row of the same name could not be reached. Nothing is cached; update() repeats the
// search each frame.
engine::Node* Status::row(const std::string& name) const {
    if (!list_) return nullptr;
    for (engine::ui::Widget* item : list_->getItems()) {
        for (engine::Node* child : item->getChildren())
            if (child->getName() == name) return child;
    }
    return nullptr;
}

engine::ui::Widget* Status::widget(const std::string& rowName, const std::string& name) const {
    return dynamic_cast<engine::ui::Widget*>(engine::ui::findByPath(row(rowName), name));
}

// The row name and the key are separate because the push switch sits in the row "settings". Of the
// two buttons, 00 stores on and 01 stores off, so a tap sets a state and does not toggle it;
// tapping the side already chosen stores the same value again.
void Status::bindSwitches(const std::string& rowName, const std::string& key) {
    using Type = engine::ui::Widget::TouchEventType;
    for (const bool on : {true, false}) {
        auto* button = widget(rowName, on ? "pushbutton00" : "pushbutton01");
        if (!button) continue;
        button->setSwallowTouches(false);
        // The key and the state are captured by value because the listener outlives this call.
        // setSwitch() is static, so no Status is held.
        button->addTouchEventListener([key, on](engine::Ref*, Type type) {
            if (type == Type::ENDED) setSwitch(key, on);
        });
    }
}

// The store is written first in each case; for "se" nothing else happens here. Turning push back
// on schedules nothing: AwayTime::leave() sets the reminders at a departure.
void Status::setSwitch(const std::string& key, bool on) {
    UserDefaultCache::getInstance()->setBoolForKey(key, on);
    if (key == kBgm) {
        AudioManager::getInstance()->setBackgroundMusicVolume(on ? 1.0f : 0.0f);
    } else if (key == kPush && !on) {
        // These are ids 0 to 14, the same ones AwayTime::leave() schedules. A reminder added there
        // needs kReminderIds raised too, or it would survive the switch.
        for (int id = 0; id < kReminderIds; ++id) LocalNotification::cancel(id);
    }
}

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------

void Status::setPicture(engine::Node* node, const std::string& picture) {
    // A null node, or one that is not a button, ends here too, since the cast gives null. The name
    // check keeps the refresh from setting the same picture again each frame.
    auto* button = dynamic_cast<engine::ui::Button*>(node);
    if (!button || button->getNormalTextureName() == picture) return;
    PopupBase::setPicture(button, picture);
}

// Draws the pair from the stored value: on gives ui_pushbutton00_1 with ui_pushbutton01_0, off
// gives ui_pushbutton00_0 with ui_pushbutton01_1. The ending is added before localized() is
// called, so the lookup is made with the full file name.
void Status::showSwitch(const std::string& rowName, const std::string& key, bool englishPictures) {
    const bool on = switchOn(key.c_str());
    const char* ending = englishPictures ? "_eng.png" : ".png";
    setPicture(widget(rowName, "pushbutton00"),
               localized(std::string(on ? "ui_pushbutton00_1" : "ui_pushbutton00_0") + ending));
    setPicture(widget(rowName, "pushbutton01"),
               localized(std::string(on ? "ui_pushbutton01_0" : "ui_pushbutton01_1") + ending));
}

void Status::update() {
    GameManager* manager = GameManager::getInstance();
    if (!list_ || !manager) return;

    // The boost video: pulsing while a video is ready, blinking either way.
    if (auto* movie = widget("boostmenu", "moviebutton")) {
        // An int rather than a bool, so that it can differ from the -1 that movieState_ starts
        // with.
        const int ready = AdUtils::isMovie() ? 1 : 0;
        if (ready != movieState_) {
            movieState_ = ready;
            movie->setTouchEnabled(ready == 1);
            if (ready)
                movie->setScaleAnimeStart();
            else
                movie->setScaleAnimeStop();
        }
        setPicture(movie, manager->getFrameCounter() >= PopupBase::kVideoBlinkFrame ? PopupBase::kVideoImageBright
                                                                                    : PopupBase::kVideoImageDim);
    }
    // 2 to 4. The switches; music and effects show the pictures with English letters.
    showSwitch("settings", kPush, false);
    // This row is built from the same layout as the push row, so its caption has to be replaced
    // here.
    if (auto* title = dynamic_cast<engine::ui::Text*>(engine::ui::findByPath(row("bgm"), "enemy_text")))
        title->setString(localized("■BGM"));
    showSwitch("bgm", kBgm, true);
    if (auto* title = dynamic_cast<engine::ui::Text*>(engine::ui::findByPath(row("se"), "enemy_text")))
        title->setString(localized("■SE"));
    showSwitch("se", kSe, true);
    // The reset count and its bonus.
    const int around = manager->getAround();
    // The count is remembered only when the row exists, and the three texts are then written once
    // per count.
    if (around != 0 && around != shownAround_ && row("farmcount")) {
        shownAround_ = around;
        engine::Node* count = row("farmcount");
        if (auto* text = dynamic_cast<engine::ui::Text*>(engine::ui::findByPath(count, "farmcount_text01")))
            text->setString(sret(localized("%s"),
                                 localized("牧場をリセットした回数が多ければ多いほど周回ボーナスは大きくなります。")));
        if (auto* text = dynamic_cast<engine::ui::Text*>(engine::ui::findByPath(count, "farmcountbonus")))
            text->setString(sret(localized("%.1f"), static_cast<double>(static_cast<float>(around) * kBonusPerReset)));
        if (auto* text = dynamic_cast<engine::ui::Text*>(engine::ui::findByPath(count, "farmcount")))
            text->setString(sret(localized("%d"), around));
    }
    // The reset button works once the last feed is at its top rank.
    if (engine::Node* reset = row("resetmenu")) reset->setVisible(true);
    if (auto* button = widget("resetmenu", "buybutton")) {
        const int open = manager->getEsaRank(kResetFeed) == kResetRank ? 1 : 0;
        if (open != resetState_) {
            resetState_ = open;
            button->setTouchEnabled(open == 1);
            button->setColor(open ? kWhite : kGray);
        }
    }
}
