/*
 * Fills the "popupbasic" layout, which the feed popup uses for selling, with one enemyTable
 * record: Setting checks the kind and hides the selling widgets, and update redraws from kind_.
 */
#include "Classes/Popup/PopupEnemy.h"

#include "Classes/Pigs/MasterTables.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kLayout = "popupbasic";

}  // namespace

bool PopupEnemy::init() { return initWithLayout(kLayout, true); }

void PopupEnemy::Setting(int kind) {
    if (kind < 0 || kind >= kEnemyKindCount) {
        engine::log("PopupEnemy: no enemy kind %d; kind 0 is shown", kind);
        kind = 0;
    }
    // From here on kind_ is within the table, which update relies on when it indexes without a
    // check.
    kind_ = kind;
    for (const char* hidden : {"itemprice", "itempricetext", "itempricetext2", "itemcount", "popuptext01", "buybutton"})
        show(hidden, false);
    bindBackground("PageView_popupbasic");
    bindClose("cancelbutton");
    wrapText("popuptext00");
    wrapText("popuptext02");
    update(0.0f);
}

void PopupEnemy::update(float) {
    const EnemyRecord& enemy = enemyTable[kind_];
    fitTitle(setText("itemname", enemy.name));
    // The share goes in as text, and %% prints one percent sign, so a share written as 5 reads
    // "5%".
    setText("popuptext00",
            sret(localized(localized("資金の%s%%分の豚の被害が出る\n")), coinToString(enemy.stockShare)));
    applySeparatorRule();
    show("popuptext02", true);
    setText("popuptext02", enemy.description);
    showPicture("itemsilhouette", sret(localized("enemyicon_%03d.png"), kind_));
}
