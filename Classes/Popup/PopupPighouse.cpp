/*
 * Supplies the pig-house side of the house popup: the rank count, the farm's current rank, and the
 * price, texts and effect of a given rank. Prices and rank checks come from Shop, texts and tap
 * values from pighouseTable. Without a game manager the current rank reads as 0 and writing it
 * does nothing.
 */
#include "Classes/Popup/PopupPighouse.h"

#include "Classes/Menu/Shop.h"
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/LocalizeManager.h"

int PopupPighouse::rankCount() const { return kPighouseRankCount; }

int PopupPighouse::currentRank() const {
    GameManager* gm = manager();
    return gm ? Shop::saneRank(gm->getPigHouseRank(), kPighouseRankCount, "pig-house rank") : 0;
}

void PopupPighouse::setCurrentRank(int rank) const {
    if (GameManager* gm = manager()) gm->setPigHouseRank(rank);
}

Coin PopupPighouse::price(int rank) const { return Shop::pigHousePrice(rank); }

// The rank indexes the table unchecked, here and in the two methods below, so callers must keep it
// from 0 to rankCount() - 1.
const char* PopupPighouse::rankName(int rank) const { return pighouseTable[rank].name; }

const char* PopupPighouse::rankDescription(int rank) const { return pighouseTable[rank].description; }

std::string PopupPighouse::effectLine(int rank) const {
    return sret(localized("ぶた小屋タップで一匹%s円分のブタが出現\n"), numSeparate(Coin(pighouseTable[rank].tap)));
}

void PopupPighouse::afterPurchase() const {
    // The farm draws the pig house at its new rank.
    if (GameManager* gm = manager()) gm->timeChange();
}
