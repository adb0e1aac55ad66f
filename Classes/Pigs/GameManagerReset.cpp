// A farm reset (a fresh main scene in exchange for a permanent production bonus), its event
// record for the game server, and the once-a-day mating timing.
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Scene/MainScene.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/DB/DBManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Clock.h"

namespace {

UserDefaultCache* store() { return UserDefaultCache::getInstance(); }

// From the second reset on, each reset shows an interstitial.
constexpr int kFirstResetWithAd = 2;

// Queues the event record "log.js"; sent and forgotten.
void sendEventLog(int kind, int value, const std::string& text) {
    DBManager* db = DBManager::getInstance();
    if (!db) {
        engine::log("GameManager: no server-command node; the reset's event record is not sent");
        return;
    }
    int64_t now = engine::Clock::nowSeconds();
    int64_t playTime = store()->getIntegerForKey(gmkey::kAllSessionTime, 0) + now -
                       store()->getIntegerForKey(gmkey::kStartTime, static_cast<int>(now));
    std::string body = sret(
        "\"userId\":\"%s\",\"name\":\"%s\",\"os\":\"%s\",\"game_type\":\"%d\",\"kind\":\"%d\",\"value\":\"%d\","
        "\"value_str\":\"%s\",\"version\":\"%s\",\"language\":\"%s\",\"reset\":\"%d\",\"play_time\":\"%d\","
        "\"login_count\":\"%d\",\"movie_count\":\"%d\",\"inste_count\":\"%d\"",
        store()->getStringForKey(gmkey::kLoginUserId, ""), "", "android", 8, kind, value, text, "1.0.0",
        getCurrentLanguageCode(), store()->getIntegerForKey(gmkey::kAround, 0), playTime,
        store()->getIntegerForKey("login_day_count", 1), store()->getIntegerForKey("movie_count", 0),
        store()->getIntegerForKey(gmkey::kInsteCount, 0));
    db->pushScriptApi("log.js", body, 1, [](std::string) {}, [](int) {}, false, true, false);
}

}  // namespace

void GameManager::resetAround() {
    pigs_.clear();
    enemies_.clear();
    resetAroundTrue();
    data_.stopRequest = true;
    if (farm_) farm_->removeFromParent();
    farm_ = nullptr;
    pigLayer_ = nullptr;
    engine::Scene* scene = MainScene::createScene();
    if (scene) engine::Director::getInstance()->replaceScene(scene);
    stockLocked_ = true;
    if (getAround() >= kFirstResetWithAd) {
        store()->setIntegerForKey(gmkey::kInsteCount, store()->getIntegerForKey(gmkey::kInsteCount, 0) + 1);
        if (GameManager* fresh = GameManager::getInstance(); fresh && fresh != this) fresh->stop();
        AdUtils::showInterstitialAd(0);
    }
}

void GameManager::resetAroundTrue() {
    int around = getAround() + 1;
    store()->setIntegerForKey(gmkey::kAround, around);
    AdUtils::sendEventLevel(around, 0);
    AdUtils::sendEvent(sret("reset_%d", around), true);
    store()->setStringForKey(gmkey::kCoin, "0");
    store()->setStringForKey(gmkey::kStockCoin, "0");
    for (int esa = 0; esa < kEsaCount; ++esa) {
        setEsaRank(esa, 0);
        setEsaNum(esa, 0);
    }
    store()->setIntegerForKey(gmkey::kEnemyCount, 0);
    store()->setIntegerForKey(gmkey::kDogCount, 0);
    store()->setIntegerForKey(gmkey::kDogHouse, 0);
    store()->setIntegerForKey(gmkey::kPigHouse, 0);
    store()->setIntegerForKey(gmkey::kBackgroundTime, static_cast<int>(engine::Clock::nowSeconds()));
    for (int kind = 0; kind < kPigKindCount; ++kind)
        if (!isKouhaiPig(kind)) store()->setBoolForKey(gmkey::storedKey(gmkey::kPigHistory, kind), false);
    sendEventLog(0, around, "");
}

int GameManager::getAround() const { return store()->getIntegerForKey(gmkey::kAround, 0); }

void GameManager::setOpen() {
    if (store()->getStringForKey(gmkey::kOpen, "").empty()) store()->setStringForKey(gmkey::kOpen, nowtime());
}

void GameManager::setKouhaiTime() { store()->setStringForKey(gmkey::kKouhaiTime, nowtime()); }

std::string GameManager::getKouhaiTime() const { return store()->getStringForKey(gmkey::kKouhaiTime, ""); }

int GameManager::nextKouhaiPig() const {
    for (int kind : kouhaiTable.kinds)
        if (!isPigHistory(kind)) return kind;
    return kGoldenPig;
}

int64_t GameManager::nextKouhaiPigBonus() const {
    int kind = nextKouhaiPig();
    return (kind == kGoldenPig ? moneyKindTable[42] : moneyKindTable[kind]) * 50;
}
