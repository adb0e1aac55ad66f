/*
 * Offers a video for the golden pig and works out what it pays. init stores the reward on the game
 * manager as soon as the popup is made, showPrice reads it back from there, and the factory of
 * PopupGoldPig takes its amount from the same place.
 */
#include "Classes/Popup/PopupGold.h"

#include <cmath>
#include <limits>

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/System/Data/GameData.h"
#include "engine/base/Log.h"

namespace {

constexpr int kMovieGold = 0;
constexpr double kPerMille = 1000.0;

}  // namespace

PopupGold::PopupGold()
    : PopupVideoOffer({"黄金豚ボーナス！！", "短い動画を見ると黄金豚からのボーナス", kGoldenPig, kMovieGold}) {}

Coin PopupGold::goldReward(const Coin& mps, double factor) {
    const double scaled = std::trunc(factor * kPerMille);
    // A factor from the settings that is not a number or out of range gives no reward.
    if (!std::isfinite(scaled) || scaled < 0.0 || scaled > static_cast<double>(std::numeric_limits<int64_t>::max())) {
        engine::log("PopupGold: the gold factor %g is out of range; the reward is 0", factor);
        return 0;
    }
    // Multiplying before dividing keeps three decimals of the factor: 1.2345 becomes 1234, and a
    // production of 10 then gives 12340 / 1000 = 12, the rest being cut off.
    return mps * Coin(static_cast<int64_t>(scaled)) / 1000;
}

bool PopupGold::init() {
    if (!PopupVideoOffer::init()) return false;
    if (GameManager* gm = manager())
        gm->setRewardCoin(goldReward(gm->getMps(), GameData::getInstance()->getGoldBonus()));
    return true;
}

void PopupGold::showPrice() {
    GameManager* gm = manager();
    setText("itemprice", numSeparate(gm ? gm->getRewardCoin() : Coin(0)));
    setText("itempricetext2", "賞金:");
}

void PopupGold::registerFactory() {
    GameParts::get().pigPopups["PopupGold"] = [](int, bool) -> engine::Node* {
        PopupGold* popup = PopupGold::create();
        if (popup) popup->Setting();
        return popup;
    };
}
