// A farm reset (a fresh main scene in exchange for a permanent production bonus), its event
// record for the game server, and the once-a-day mating timing.
#include <algorithm>

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/DB/DBManager.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Clock.h"

namespace {

UserDefaultCache* store() { return UserDefaultCache::getInstance(); }

// From the second reset on, each reset shows an interstitial.
constexpr int kFirstResetWithAd = 2;

// The record's fixed members.
constexpr const char* kLogScript = "log.js";
constexpr const char* kLogOs = "android";
constexpr const char* kLogVersion = "1.0.0";
constexpr int kGameType = 8;
constexpr int kPostRequest = 1;

// The play-time total: "all_session_time" plus the session running since "start_time". A
// session the device clock was set back in counts as none.
int64_t playTimeTotal() {
    const int64_t now = engine::Clock::nowSeconds();
    // Without a stored start the default is now itself, so the session comes out as 0.
    const int64_t session = now - store()->getIntegerForKey(gmkey::kStartTime, static_cast<int>(now));
    // With 500 stored and a start at 1000, second 1600 gives 500 + 600 = 1100; at second 900 the
    // difference of -100 is raised to 0 and the total stays 500.
    return static_cast<int64_t>(store()->getIntegerForKey(gmkey::kAllSessionTime, 0)) + std::max<int64_t>(session, 0);
}

// Queues the event record "log.js"; sent and forgotten: neither its answer nor its failure
// changes anything.
void sendEventLog(int kind, int value, const std::string& text) {
    DBManager* db = DBManager::getInstance();
    if (!db) {
        engine::log("GameManager: no server-command node; the reset's event record is not sent");
        return;
    }
    // The values fill the fourteen placeholders strictly by position, so a member added to the
    // pattern needs its value at the same place in the argument list.
    const std::string body = sret(
            localized("\"userId\":\"%s\",\"name\":\"%s\",\"os\":\"%s\",\"game_type\":\"%d\",\"kind\":\"%d\","
                      "\"value\":\"%d\",\"value_str\":\"%s\",\"version\":\"%s\",\"language\":\"%s\",\"reset\":\"%d\","
                      "\"play_time\":\"%d\",\"login_count\":\"%d\",\"movie_count\":\"%d\",\"inste_count\":\"%d\""),
            store()->getStringForKey(gmkey::kLoginUserId, ""), "", kLogOs, kGameType, kind, value, text, kLogVersion,
            getCurrentLanguageCode(), store()->getIntegerForKey(gmkey::kAround, 0), playTimeTotal(),
            store()->getIntegerForKey("login_day_count", 1), store()->getIntegerForKey("movie_count", 0),
            store()->getIntegerForKey(gmkey::kInsteCount, 0));
    // Both callbacks capture nothing, so an answer that arrives after the farm was replaced
    // touches no manager that may be gone.
    db->pushScriptApi(
            kLogScript, body, kPostRequest, [](std::string) {}, [](int) {}, false, true, false);
}

}  // namespace

// The stored state must be reset before the new scene is built, since the manager of that scene
// starts from what is stored.
void GameManager::resetAround() {
    pigs_.clear();
    enemies_.clear();
    resetAroundTrue();
    data_.stopRequest = true;
    if (farm_) farm_->removeFromParent();
    farm_ = nullptr;
    pigLayer_ = nullptr;
    // The new scene's manager becomes the instance and loads the farm the reset left behind.
    engine::Scene* scene = GameParts::get().mainScene ? GameParts::get().mainScene() : nullptr;
    if (scene)
        engine::Director::getInstance()->replaceScene(scene);
    else
        engine::log(
                "GameManager::resetAround: the new main scene could not be built; the reset farm shows at the next "
                "start");
    stockLocked_ = true;
    // The counter is already raised here: the first reset reads 1 and skips this block, the second
    // reads 2 and enters it.
    if (getAround() >= kFirstResetWithAd) {
        // Counted after resetAroundTrue has handed over its record, so that record's inste_count
        // does not include this interstitial.
        store()->setIntegerForKey(gmkey::kInsteCount, store()->getIntegerForKey(gmkey::kInsteCount, 0) + 1);
        if (GameManager* fresh = GameManager::getInstance(); fresh && fresh != this) fresh->stop();
        AdUtils::showInterstitialAd(0);
    }
}

void GameManager::resetAroundTrue() {
    int around = getAround() + 1;
    // Stored before the record is built, because sendEventLog reads the counter back. With 2
    // stored, around becomes 3 and the record carries 3 both as value and as reset.
    store()->setIntegerForKey(gmkey::kAround, around);
    AdUtils::sendEventLevel(around, 0);
    AdUtils::sendEvent(sret(localized("reset_%d"), around), true);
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
    // Kinds that come from mating keep their mark. nextKouhaiPig passes over marked kinds, so a
    // reset does not start the mating sequence again.
    for (int kind = 0; kind < kPigKindCount; ++kind)
        if (!isKouhaiPig(kind)) store()->setBoolForKey(gmkey::storedKey(gmkey::kPigHistory, kind), false);
    sendEventLog(0, around, "");
}

int GameManager::getAround() const { return store()->getIntegerForKey(gmkey::kAround, 0); }

void GameManager::setOpen() {
    // Only the first call writes; later calls keep the date already stored.
    if (store()->getStringForKey(gmkey::kOpen, "").empty()) store()->setStringForKey(gmkey::kOpen, nowtime());
}

// The text holds a day and no hour, so a second call on the same day stores the same text.
void GameManager::setKouhaiTime() { store()->setStringForKey(gmkey::kKouhaiTime, nowtime()); }

std::string GameManager::getKouhaiTime() const { return store()->getStringForKey(gmkey::kKouhaiTime, ""); }

int GameManager::nextKouhaiPig() const {
    for (int kind : kouhaiTable.kinds)
        if (!isPigHistory(kind)) return kind;
    return kGoldenPig;
}

int64_t GameManager::nextKouhaiPigBonus() const {
    int kind = nextKouhaiPig();
    // When no mating kind is left, the golden pig is paid at the worth of kind 42, not its own. A
    // worth of 200 gives 10000.
    return (kind == kGoldenPig ? moneyKindTable[42] : moneyKindTable[kind]) * 50;
}
