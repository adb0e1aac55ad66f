// Boosts, the rewards of completed videos, the choice of background music and the chances
// of the golden and silver pigs.
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/Random.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/GameData.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/base/Log.h"
#include "engine/loader/ActionTimeline.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"

namespace {

UserDefaultCache* store() { return UserDefaultCache::getInstance(); }

// The reward codes a video request carries.
enum MovieCode {
    kMovieGold = 0,
    kMovieKouhai = 1,
    kMovieBoost = 2,
    kMovieBonus = 3,
    kMovieSilver = 4,
    kMovieBone = 5,
};

// Dogs a bone video can still add to.
constexpr int64_t kMaxDogsForVideo = 9;

// The mating show: the layout, where it sits, and the pictures it is given.
constexpr const char* kKouhaiDemo = "kouhaidemo";
constexpr float kKouhaiDemoX = 0.0f;
constexpr float kKouhaiDemoY = -100.0f;
constexpr const char* kKouhaiBaby = "baby";
constexpr const char* kKouhaiBabyPicture = "pigicon_%03d.png";
constexpr const char* kKouhaiWord = "kouhai_word00";
constexpr const char* kKouhaiWordGolden = "kouhai_word00_1.png";
constexpr const char* kKouhaiWordOther = "kouhai_word00_0.png";
constexpr const char* kKouhaiMusic = "kouhai";

// Shows a picture on an image or a sprite of a layout, whichever the node is.
void showPicture(engine::Node* node, const std::string& picture) {
    if (!node) return;
    if (auto* image = dynamic_cast<engine::ui::ImageView*>(node)) {
        image->loadTexture(picture, engine::ui::Widget::TextureResType::PLIST);
        return;
    }
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) sprite->setSpriteFrame(picture);
}

}  // namespace

bool GameManager::getMovieBone() const { return store()->getBoolForKey(gmkey::kMovieBone, false); }

// ---------------------------------------------------------------------------------------------
// The boost
// ---------------------------------------------------------------------------------------------

void GameManager::shareBoost() {
    // A boost that runs is not extended; a second start only restarts the show and the music.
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

// ---------------------------------------------------------------------------------------------
// Video rewards
// ---------------------------------------------------------------------------------------------

void GameManager::movie() {
    switch (data_.movieRequest) {
        case kMovieGold:
            restart();
            openPopupGoldPig();
            AdUtils::sendEvent("movie_0", false);
            break;
        case kMovieKouhai:
            // The farm stays paused: the new-pig popup at the end of the show resumes it.
            movieKouhai();
            AdUtils::sendEvent("movie_1", false);
            break;
        case kMovieBoost:
            restart();
            store()->setBoolForKey(gmkey::kMovieBoost, false);
            shareBoost();
            AdUtils::sendEvent("movie_2", false);
            break;
        case kMovieBonus:
            restart();
            addCoin(data_.rewardCoin);
            AdUtils::sendEvent("movie_3", false);
            break;
        case kMovieSilver:
            restart();
            store()->setBoolForKey(gmkey::kMovieBoost, true);
            shareBoost();
            AdUtils::sendEvent("movie_4", false);
            break;
        case kMovieBone:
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

void GameManager::openPopupGoldPig() {
    goldPigRewards_.push_back(data_.rewardCoin);
    openPigPopup("PopupGoldPig", kGoldenPig, false);
}

void GameManager::movieKouhai() {
    addCoin(Coin(kouhaiTable.amount));
    setKouhaiTime();
    const int kind = nextKouhaiPig();
    setPigHistory(kind);
    playKouhaiDemo(kind);
}

void GameManager::playKouhaiDemo(int kind) {
    engine::Node* demo = engine::loader::LayoutLoader::createNode(kKouhaiDemo);
    engine::loader::ActionTimeline* timeline =
            demo ? engine::loader::LayoutLoader::createTimeline(kKouhaiDemo) : nullptr;
    if (!demo || !timeline || !popupLayer_) {
        // Without the show the mating still announces its pig.
        engine::log("GameManager::movieKouhai: the layout \"%s\" cannot be shown; the new pig is announced at once",
                    kKouhaiDemo);
        openPopupNewPig(kind, true);
        return;
    }
    demo->setName(kKouhaiDemo);
    demo->setPosition(kKouhaiDemoX, kKouhaiDemoY);
    demo->setOpacity(255);
    demo->setTag(kUnclosableTag);

    const std::string baby = localized(kKouhaiBabyPicture);
    showPicture(engine::findNodeByName(demo, kKouhaiBaby), sret(baby, kind));
    showPicture(engine::findNodeByName(demo, kKouhaiWord),
                localized(kind == kGoldenPig ? kKouhaiWordGolden : kKouhaiWordOther));

    demo->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
    AudioManager::getInstance()->playBackgroundMusicNotPause(kKouhaiMusic, 0, 1.0f);
    timeline->setLastFrameCallFunc([this, kind] {
        if (popupLayer_) {
            if (engine::Node* shown = popupLayer_->getChildByName(kKouhaiDemo)) removeNode(shown);
        }
        openPopupNewPig(kind, true);
    });
    popupLayer_->addChild(demo);
}

// ---------------------------------------------------------------------------------------------
// The golden and silver pigs
// ---------------------------------------------------------------------------------------------

void GameManager::luckyPigs() {
    auto onFarm = [this](int kind) {
        for (FarmActor* pig : pigs_)
            if (pig->getKind() == kind) return true;
        return false;
    };
    // One draw with the weights (100 - percent, percent): index 1 is a hit.
    auto chance = [](double percent) {
        float p = static_cast<float>(percent);
        return Random::getRandomCheatNum({100.0f - p, p}) == 1;
    };
    auto luckyPigAllowed = [&] { return !onFarm(kGoldenPig) && !onFarm(kSilverPig) && AdUtils::isMovie(); };
    if (chance(GameData::getInstance()->getGold()) && luckyPigAllowed()) createPigs(kGoldenPig, false);
    // No silver pig (and no draw for one) while a boost runs.
    if (!isNowBoost() && chance(GameData::getInstance()->getSilver()) && luckyPigAllowed())
        createPigs(kSilverPig, false);
}
