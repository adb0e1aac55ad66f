// Boosts, the rewards of completed videos, the choice of background music and the chances
// of the golden and silver pigs.
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Random.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/GameData.h"
#include "engine/scene/Node.h"

namespace {

UserDefaultCache* store() { return UserDefaultCache::getInstance(); }

// Dogs a bone video can still add to.
constexpr int64_t kMaxDogsForVideo = 9;

}  // namespace

bool GameManager::getMovieBone() const { return store()->getBoolForKey(gmkey::kMovieBone, false); }

void GameManager::shareBoost() {
    if (data_.boostEndFrame == 0) data_.boostEndFrame = data_.frameAllCounter + kBoostFrames;
    bool silver = store()->getBoolForKey(gmkey::kMovieBoost, false);
    runForever("cutin", silver ? kSilverFever : kFever);
    runForever("master", kMasterBoost);
    playNowSound();
}

void GameManager::endBoostIfDue() {
    if (data_.boostEndFrame < 1 || data_.frameAllCounter < data_.boostEndFrame) return;
    data_.boostEndFrame = 0;
    if (engine::Node* cutin = farmChild("cutin")) cutin->setVisible(false);
    if (engine::Node* master = farmChild("master")) master->setVisible(false);
    playNowSound();
}

void GameManager::playNowSound() {
    const char* music = "daytime";
    if (isEnemy())
        music = "enemy";
    else if (isNowBoost())
        music = "boost";
    else if (night())
        music = "nighttime";
    AudioManager::getInstance()->playBackgroundMusic(music, -1, 1.0f);
}

void GameManager::movie() {
    switch (data_.movieRequest) {
        case 0:
            restart();
            // The golden-pig reward popup (PopupGoldPig) comes with the pig popups.
            AdUtils::sendEvent("movie_0", false);
            break;
        case 1:
            addCoin(Coin(kouhaiTable.amount));
            setKouhaiTime();
            setPigHistory(nextKouhaiPig());
            // The mating demo layout "kouhaidemo" and PopupNewPig come with the mating screen.
            AdUtils::sendEvent("movie_1", false);
            break;
        case 2:
            restart();
            store()->setBoolForKey(gmkey::kMovieBoost, false);
            shareBoost();
            AdUtils::sendEvent("movie_2", false);
            break;
        case 3:
            restart();
            addCoin(data_.rewardCoin);
            AdUtils::sendEvent("movie_3", false);
            break;
        case 4:
            restart();
            store()->setBoolForKey(gmkey::kMovieBoost, true);
            shareBoost();
            AdUtils::sendEvent("movie_4", false);
            break;
        case 5:
            restart();
            if (data_.dogCount <= kMaxDogsForVideo) {
                addDogCount();
                store()->setBoolForKey(gmkey::kMovieBone, true);
            }
            AdUtils::sendEvent("movie_5", false);
            break;
        default:
            break;
    }
}

void GameManager::luckyPigs() {
    auto onFarm = [this](int kind) {
        for (FarmActor* pig : pigs_)
            if (pig->getKind() == kind) return true;
        return false;
    };
    auto chance = [](double percent) {
        float p = static_cast<float>(percent);
        return Random::getRandomCheatNum({100.0f - p, p}) == 1;
    };
    if (chance(GameData::getInstance()->getGold()) && !onFarm(kGoldenPig) && !onFarm(kSilverPig) &&
        AdUtils::isMovie())
        createPigs(kGoldenPig, false);
    if (!isNowBoost() && chance(GameData::getInstance()->getSilver()) && !onFarm(kGoldenPig) &&
        !onFarm(kSilverPig) && AdUtils::isMovie())
        createPigs(kSilverPig, false);
}
