/*
 * Builds a scrolling grid of pig pictures under a header and repaints it from the game manager's
 * discovery record. Setting() fills header_ and rows_ and then calls update(), which gathers the
 * record into a 64-bit mask, writes the percentage and repaints the slots if the mask differs from
 * the one last drawn. A kind leads to its widgets by division: kind / kSlots is the row and kind %
 * kSlots the place in it. Pressing a slot hands its kind to openPopup().
 */
#include "Classes/Menu/Zukolo.h"
#include "Classes/System/Data/LocalizeManager.h"

#include "Classes/Menu/MenuList.h"
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Pigs/PigActorSupport.h"
#include "Classes/Popup/PopupBase.h"
#include "Classes/Popup/PopupPig.h"
#include "Classes/System/Common/Common.h"
#include "engine/base/Log.h"
#include "engine/scene/NodeSearch.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kHeaderLayout = "piglisthead";
constexpr const char* kRowLayout = "piglist";
// Where the caption before the percentage ends.
const engine::Vec2 kCaptionAnchor(1.0f, 0.5f);
const engine::Vec2 kCaptionPosition(541.5f, 32.0f);
// Room for the album's title and the caption beside the percentage.
constexpr float kTitleWidth = 250.0f;
constexpr float kCaptionWidth = 250.0f;
constexpr float kNumberWidth = 96.0f;

}  // namespace

// Truncates, so 1 of 48 gives 2, 47 give 97, and 100 appears only with all 48. AwayTime::leave()
// works out the figure for its reminders the same way; a change here alone would make the two
// disagree.
int Zukolo::percent(int found) {
    return static_cast<int>(static_cast<float>(found) / static_cast<float>(kCollectablePigCount) * 100.0f);
}

engine::Node* Zukolo::row(int row) const { return row >= 0 && row < kRows ? rows_[row] : nullptr; }

// Kind 7 is listpig02 in row 1. The range check also keeps the index into rows_ at 9 or below.
engine::Node* Zukolo::slot(int kind) const {
    if (kind < 0 || kind >= kCollectablePigCount) return nullptr;
    return engine::findNodeByName(rows_[kind / kSlots], sret("listpig%02d", kind % kSlots));
}

void Zukolo::Setting(engine::Node* tab) {
    tab_ = tab;
    auto* list = dynamic_cast<engine::ui::ListView*>(engine::findNodeByName(tab_, sret("scroll_%d", kScreen)));
    if (!list) {
        engine::log("Zukolo: the tab window has no list \"scroll_%d\"; the album is empty", kScreen);
        return;
    }
    // 1. The list.
    menulist::prepare(list);
    // 2. The header, then ten rows of five slots; kinds 48 and 49 have no slot.
    header_ = menulist::append(list, kHeaderLayout, kHeaderLayout);
    if (header_) {
        // The text that comes with the layout serves as the key for its own translation.
        engine::Node* title = engine::findNodeByName(header_, "piglist_title");
        menulist::setFitted(title, localized(menulist::textOf(title)), kTitleWidth);
    }
    for (int e = 0; e < kRows; ++e) {
        rows_[e] = menulist::append(list, kRowLayout, kRowLayout);
        if (!rows_[e]) break;  // the loader said why; the other rows would fail the same way
        for (int j = 0; j < kSlots; ++j) {
            const int kind = e * kSlots + j;
            engine::Node* background = engine::findNodeByName(rows_[e], sret("bg_piglist%02d", j));
            auto* button = dynamic_cast<engine::ui::Widget*>(engine::findNodeByName(rows_[e], sret("listpig%02d", j)));
            engine::Node* number = engine::findNodeByName(rows_[e], sret("listno%02d", j));
            if (button) {
                button->setSwallowTouches(false);
                // The listener holds this object's address, so the object must stay alive and in
                // place while the buttons can be pressed.
                button->addTouchEventListener([this, kind](engine::Ref*, engine::ui::Widget::TouchEventType type) {
                    if (type == engine::ui::Widget::TouchEventType::ENDED) openPopup(kind);
                });
            } else {
                engine::log("Zukolo: the layout \"%s\" has no button \"listpig%02d\"", kRowLayout, j);
            }
            // Hiding these places once is enough: update() stops at kind 47 and does not show them
            // again.
            if (kind >= kCollectablePigCount) {
                if (background) background->setVisible(false);
                if (button) button->setVisible(false);
                if (number) number->setVisible(false);
            } else {
                // Shown numbers start at 1: kind 0 is No.01 and kind 47 is No.48.
                menulist::setFitted(number, sret(localized("No.%02d"), kind + 1), kNumberWidth);
            }
        }
    }
    // 3. The spacer, and the first refresh.
    menulist::append(list, menulist::kBlankBottom, "");
    update();
}

void Zukolo::update() {
    GameManager* manager = GameManager::getInstance();
    if (!manager) return;
    // 1. The discovery record of the 48 album kinds.
    uint64_t found = 0;
    int count = 0;
    for (int kind = 0; kind < kCollectablePigCount; ++kind) {
        if (!manager->isPigHistory(kind)) continue;
        // The 1 has to be 64 bits wide, as shifting a plain 32-bit int by 32 or more is undefined.
        found |= uint64_t{1} << kind;
        ++count;
    }
    // 2. and 3. The caption sits right-aligned before the percentage.
    if (header_) {
        if (engine::Node* caption = engine::findNodeByName(header_, "Text_2")) {
            // Done only before the first drawing: afterwards the caption holds translated text,
            // which would be looked up as a key again.
            if (!drawn_) menulist::setFitted(caption, localized(menulist::textOf(caption)), kCaptionWidth);
            // With the anchor at 1.0 the x position is the right edge, so a longer caption grows
            // to the left, away from the number.
            caption->setAnchorPoint(kCaptionAnchor);
            caption->setPosition(kCaptionPosition);
        }
        if (auto* number = dynamic_cast<engine::ui::Text*>(engine::findNodeByName(header_, "collection_percent")))
            number->setString(sret(localized("%d"), percent(count)));
    }
    // 4. The slots, redrawn when the record changes.
    if (drawn_ && found == shown_) return;
    shown_ = found;
    // Needed beside shown_, whose start value 0 is also the record of a farm with nothing found;
    // without this flag that farm's first drawing would be skipped.
    drawn_ = true;
    const std::string pattern = localized("pigicon_%03d.png");
    for (int kind = 0; kind < kCollectablePigCount; ++kind) {
        auto* button = dynamic_cast<engine::ui::Widget*>(slot(kind));
        if (!button) continue;
        PopupBase::setPicture(button, sret(pattern, kind));
        button->setTouchEnabled(true);
        button->setGray(false);
        if (engine::Node* background =
                    engine::findNodeByName(rows_[kind / kSlots], sret("bg_piglist%02d", kind % kSlots)))
            background->setVisible(true);
        const bool discovered = (found >> kind) & 1;
        // Black takes all colour out of the icon and leaves its outline, while white shows it
        // unchanged.
        button->setColor(discovered ? engine::Color3B(255, 255, 255) : engine::Color3B(0, 0, 0));
    }
}

// Also reached for kinds not yet discovered, since the slots stay touchable and the record is not
// checked here. The popup is filled before the manager gets it.
void Zukolo::openPopup(int kind) const {
    GameManager* manager = GameManager::getInstance();
    if (!manager) return;
    PopupPig* popup = PopupPig::create();
    if (!popup) return;  // the popup said why
    popup->Setting(kind);
    manager->setPopup(popup, false);
}
