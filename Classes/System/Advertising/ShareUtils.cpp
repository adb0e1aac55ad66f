/*
 * Hands a share to the host together with its bonus code, and turns such a code into a reward
 * through the GameManager.
 */
#include "Classes/System/Advertising/ShareUtils.h"

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/platform/FileUtils.h"
#include "host/HostBridge.h"

void ShareUtils::share(int type, const std::string& text, const std::string& link, const std::string& image,
                       int bonus) {
    const std::string imagePath = engine::FileUtils::getInstance()->fullPathForFilename(image);
    host::callVoid("share", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
                   {int32_t{type}, text, link, imagePath, int32_t{bonus}});
}

void movieResult(int bonus) {
    GameManager* manager = GameManager::getInstance();
    // Without a manager the reward is dropped, not kept for later.
    if (!manager) return;
    if (bonus == BONUS_COIN) {
        // The amount is read now, not when the share was sent, so the manager's current value
        // counts.
        manager->addCoin(manager->getRewardCoin());
    } else if (bonus == BONUS_BOOST) {
        UserDefaultCache::getInstance()->setBoolForKey(gmkey::kMovieBoost, false);
        manager->shareBoost();
    }
}
