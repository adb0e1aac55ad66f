#include "Classes/System/Advertising/ShareUtils.h"

#include "Classes/Pigs/GameManager.h"
#include "Classes/System/Common/UserDefaultCache.h"

void movieResult(int bonus) {
    GameManager* manager = GameManager::getInstance();
    if (!manager) return;
    if (bonus == BONUS_COIN) {
        manager->addCoin(manager->getRewardCoin());
    } else if (bonus == BONUS_BOOST) {
        UserDefaultCache::getInstance()->setBoolForKey("movie_boost", false);
        manager->shareBoost();
    }
}
