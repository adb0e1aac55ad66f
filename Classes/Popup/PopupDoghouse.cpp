/*
 * Supplies the dog house's side of PopupHouse, which drives the display and the purchase and asks
 * these methods for the stored rank, the price and the texts.
 */
#include "Classes/Popup/PopupDoghouse.h"

#include "Classes/Menu/Shop.h"
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/LocalizeManager.h"

int PopupDoghouse::rankCount() const { return kDoghouseRankCount; }

int PopupDoghouse::currentRank() const {
    GameManager* gm = manager();
    return gm ? Shop::saneRank(gm->getDogHouseRank(), kDoghouseRankCount, "dog-house rank") : 0;
}

void PopupDoghouse::setCurrentRank(int rank) const {
    if (GameManager* gm = manager()) gm->setDogHouseRank(rank);
}

Coin PopupDoghouse::price(int rank) const { return Shop::dogHousePrice(rank); }

// Indexes the table unchecked: PopupHouse::Setting has already brought the rank into 0 to
// kDoghouseRankCount - 1, so rankCount must match the table's size.
const char* PopupDoghouse::rankName(int rank) const { return doghouseTable[rank].name; }

const char* PopupDoghouse::rankDescription(int rank) const { return doghouseTable[rank].description; }

std::string PopupDoghouse::effectLine(int rank) const {
    // The number of guard dogs the rank lets the farm call.
    return sret(localized("番犬を呼び出せる回数が%d回になる\n"), maxDogsForRank(rank));
}
