/*
 * Keeps the guard-dog popup in step with the game manager by redrawing its view each frame instead
 * of listening for changes. Setting wires the taps once; update then works out the bone hint and
 * the dog count, and hands each history entry with its ring slot to showHistoryEntry. That method
 * draws the visit and leaves its enemy kind in entryKind_, which the tap handlers read, so a tap
 * opens the kind last drawn. Setting needs the layout that init loads, because it finds its
 * widgets by name.
 */
#include "Classes/Popup/PopupDog.h"

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Popup/PopupEnemy.h"
#include "Classes/Popup/PopupShopDog.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kLayout = "popupdog";
constexpr const char* kBoneButton = "shopitembutton_dog";

}  // namespace

bool PopupDog::init() { return initWithLayout(kLayout, false); }

int64_t PopupDog::bonePriceFor(int64_t dogs) {
    // Keeps the index inside bonePrice. The 0 means "no price", not a free bone, so update tests
    // the end of the table itself before it compares coins.
    if (dogs < 0 || dogs >= kBonePriceCount) return 0;
    return bonePrice[dogs];
}

int PopupDog::historySlot(int start, int entry) {
    // Counts back from the slot before start, newest visit first. In C++ the result of % keeps the
    // sign of the left operand, so the ring size is added and % taken again to land in 0 to 3:
    // start 0, entry 0 gives -1 and then 3, while start 2 gives slots 1, 0 and 3 for the three
    // entries.
    return ((start - 1 - entry) % kHistorySlots + kHistorySlots) % kHistorySlots;
}

void PopupDog::Setting() {
    bindBackground("PageView_1");
    if (auto* bone = onTap(kBoneButton, [] {
            PopupShopDog* shop = PopupShopDog::create();
            GameManager* gm = GameManager::getInstance();
            if (!shop || !gm) return;
            shop->Setting();
            gm->setPopup(shop, false);
        }))
        bone->setSwallowTouches(false);
    bindClose("cancelbutton");

    for (int entry = 0; entry < kHistoryEntries; ++entry) {
        auto* button = findAs<engine::ui::Button>(sret("enemy%02d", entry));
        if (!button) continue;
        button->setSwallowTouches(false);
        button->setButton(false);
        onTap(sret("enemy%02d", entry), [this, entry] {
            // Looked up at the tap, not when bound, since a new visit shifts the entries; -1 marks
            // an entry without a visit.
            const int kind = entryKind_[entry];
            GameManager* gm = manager();
            if (kind < 0 || !gm) return;
            PopupEnemy* popup = PopupEnemy::create();
            if (!popup) return;
            popup->Setting(kind);
            gm->setPopup(popup, false);
        });
    }
    update(0.0f);
}

void PopupDog::update(float) {
    GameManager* gm = manager();
    if (!gm) return;
    const int64_t dogs = gm->getDogCount();
    const int cap = maxDogsForRank(gm->getDogHouseRank());

    if (auto* bone = findAs<engine::ui::Widget>(kBoneButton)) {
        // A full dog house or the end of the price table stops the pulsing however many coins
        // there are.
        const bool canBuy = dogs < cap && dogs < kBonePriceCount && gm->getCoin() >= Coin(bonePriceFor(dogs));
        if (canBuy)
            bone->setScaleAnimeStart();
        else
            bone->setScaleAnimeStop();
    }
    setText("shop_text_dog", sret(localized("%lld回(最大%d回)"), static_cast<long long>(dogs), cap));

    const int start = UserDefaultCache::getInstance()->getIntegerForKey(gmkey::kEnemyHistoryStart, 0);
    for (int entry = 0; entry < kHistoryEntries; ++entry) showHistoryEntry(entry, historySlot(start, entry));
}

void PopupDog::showHistoryEntry(int entry, int slot) {
    // Used without a null check: update has already returned if there is no manager.
    GameManager* gm = manager();
    const std::string button = sret("enemy%02d", entry);
    const std::string count = sret("enemycount%02d", entry);
    const std::string time = sret("enemytime%02d", entry);
    const std::string kind = sret("enemykind%02d", entry);
    const int visited = gm->getEnemyHistoryTime(slot);
    // A visit time of 0 marks an unused slot; the entry is hidden and its tap disarmed with -1.
    if (visited == 0) {
        for (const std::string& name : {button, count, time, kind}) show(name, false);
        entryKind_[entry] = -1;
        return;
    }
    int enemy = gm->getEnemyHistoryKind(slot);
    // A stored kind outside the table becomes kind 0, which keeps the enemyTable index below
    // valid.
    if (enemy < 0 || enemy >= kEnemyKindCount) enemy = 0;
    entryKind_[entry] = enemy;
    showPicture(button, sret(localized("enemyicon_%03d.png"), enemy));
    show(button, true);
    for (const auto& [name, text] : {std::pair<std::string, std::string>{count, gm->getEnemyHistory(slot)},
                                     {time, nowtimeby(visited)},
                                     {kind, enemyTable[enemy].name}}) {
        if (engine::ui::Text* label = setText(name, text)) {
            label->fit();
            label->setVisible(true);
        }
    }
}

void PopupDog::registerFactory() {
    GameParts::get().dogPopup = []() -> engine::Node* {
        PopupDog* popup = PopupDog::create();
        if (popup) popup->Setting();
        return popup;
    };
}
