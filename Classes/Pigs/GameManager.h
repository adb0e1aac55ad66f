#pragma once
// The farm: its money, counters and ranks, the pig and enemy actors on it, and the rules
// that change them. One manager lives inside each main scene; the most recently constructed
// one is the instance everybody reaches. Main thread only.
//
// The implementation is split by rule area:
//   GameManager.cpp            instance, set-up, the frame step, pausing, popups, tabs
//   GameManagerMoney.cpp       coins, stock, ranks, discovered kinds (with their stored keys)
//   GameManagerProduction.cpp  production, the spawn queue, taps, pig creation
//   GameManagerTime.cpp        leaving and returning, day and night, the clock texts
//   GameManagerEnemy.cpp       enemies, their history, dogs
//   GameManagerBoost.cpp       boosts, video rewards, the music choice, lucky pigs
//   GameManagerReset.cpp       reset and mating timing
// and the pieces it holds and answers for: EnemyLog (the enemies' last visits), AwayTime (the
// time away), Truck (the stock and its shipments) and TutorialFlow (the tutorial).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/Pigs/AwayTime.h"
#include "Classes/Pigs/Coin.h"
#include "Classes/Pigs/EnemyLog.h"
#include "Classes/Pigs/FarmActor.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Pigs/PigAi.h"
#include "Classes/Pigs/PigLooks.h"
#include "Classes/Pigs/Truck.h"
#include "Classes/Pigs/TutorialFlow.h"
#include "engine/base/Vector.h"
#include "engine/math/Vec2.h"

namespace engine {
class Animation;
class Node;
}  // namespace engine
class AdWebView;

// Money, counters and ranks of one farm.
struct GameManagerData {
    int frameCounter;
    int frameAllCounter;
    int insteFrame;
    Coin coin;
    int spawnIndex;
    int spawnRemainder;
    int boostEndFrame;
    int64_t enemyCount;
    int64_t dogCount;
    bool pigHistory[kPigKindCount];
    bool nightShown;
    int movieRequest;
    bool paused;
    bool stopRequest;
    Coin rewardCoin;
    int esaNum[kEsaCount];
    int esaRank[kEsaCount];
    int movieStatus;

    GameManagerData() { init(); }
    // Every number and coin 0, every flag false except nightShown.
    void init();
};

// Frames of the farm's clock.
constexpr int kFramesPerSecond = 60;
constexpr int kBoostFrames = 3600;
constexpr int kEnemyIntervalFrames = 7200;
// The tutorial phase of a farm whose tutorial is over.
constexpr int kTutorialFinished = 2;
// Popups with this tag cannot be closed with the back key.
constexpr int kUnclosableTag = 255;

class GameManager {
public:
    GameManager();
    virtual ~GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // ---- instance and set-up
    // The most recently constructed manager, or null before the first main scene. Inline:
    // every pig asks for it several times a frame.
    static GameManager* getInstance() { return instance_; }
    // Builds the farm on its layout root; `bannerHolder` may be null.
    void init(engine::Node* farm, AdWebView* bannerHolder);
    // Finds the popup layer inside the menu (after the menu exists).
    void Setting();
    // First-run sign-up with the game server; `callback` runs once it succeeded.
    void loginMain(std::function<void()> callback);

    // ---- frame step
    void update();
    void zsort();
    void diePigs();
    void dieEnemy();
    int getFrameCounter() const { return data_.frameCounter; }
    int getFrameAllCounter() const { return data_.frameAllCounter; }

    // ---- pausing
    // Requests a pause; it happens at the next frame step.
    void stop();
    // Ends a pause that has happened; does nothing before that.
    void restart();
    bool isPaused() const { return data_.paused; }
    bool isStopRequested() const { return data_.stopRequest; }

    // ---- popups
    void setPopup(engine::Node* node, bool silent = false);
    // Closes a node; it stays alive until the start of the next frame step.
    void removeNode(engine::Node* node);
    engine::Node* getPopupLayer() const { return popupLayer_; }
    size_t getPendingReleaseCount() const { return pendingRelease_.size(); }

    // ---- tabs
    void setAd(engine::Node* node);

    // ---- money and production
    Coin getCoin() const { return data_.coin; }
    bool addCoin(const Coin& delta);
    Coin getStockCoin() const { return truck_.stock(); }
    void addStockCoin(const Coin& amount);
    void UseStockCoin();
    Coin getMps();
    void makeCoin(std::vector<int>& list, Coin amount);
    Coin nextCoin(Coin amount, std::vector<int>& list);
    void addTap();
    void addTapHouse();
    void createPigs(int kind, bool fromTap);
    int64_t getTapTime() const { return tapTime_; }
    void setTapTime(int64_t milliseconds) { tapTime_ = milliseconds; }
    int getEsaRank(int esa) const;
    void setEsaRank(int esa, int rank);
    int getEsaNum(int esa) const;
    void setEsaNum(int esa, int count);
    int getPigHouseRank() const;
    void setPigHouseRank(int rank);
    bool isPigHistory(int kind) const;
    void setPigHistory(int kind);
    int getPigsNum() const { return static_cast<int>(pigs_.size()); }
    static float getGrowthFactor() { return 9.0f; }
    // Forgets the cached production so the next getMps recomputes it.
    static void invalidateMps();
    // Whether production kind `kind` may come out of the pig house.
    bool isKindEligible(int kind) const;
    // Production: a pasture tap at a farm point, as the tap area hands it over (touch is
    // set to the point, then addTap runs); for tools and tests that tap without a touch.
    void tapPasture(const engine::Vec2& farmPoint);
    // Production: the pig popups a pasture tap (and the mating) opens, made through
    // GameParts by class name ("PopupNewPig", "PopupGold", "PopupSilver"); each opens in the
    // popup layer with the popup sound. Every offer is recorded, in order.
    struct PigOffer {
        std::string popup;
        int kind;
        bool fromMating;
    };
    void openPopupNewPig(int kind, bool fromMating);
    void openPopupGold();
    void openPopupSilver();
    const std::vector<PigOffer>& getPigOffers() const { return pigOffers_; }

    // ---- time
    void setBackgroundTimeInit();
    void setBackgroundTime();
    void stopTime();
    void dayLoginCheck();
    void startTime();
    void timeChange();
    // Time away: the earnings-while-away offer, a popup (GameParts::awayBonus) that shows an
    // amount and pays it when collected.
    // Offers `amount`: opens the earnings-while-away popup with it, with the popup sound.
    void openAwayBonusPopup(const Coin& amount);
    // Every amount this manager offered, in order.
    const std::vector<Coin>& getAwayBonusOffers() const { return awayTime_.offers(); }
    // One tenth of an hour's production, rounded up: ceil(mps * 3600 / 10), exact for any size.
    static Coin awayBonusFor(const Coin& mps);

    // ---- enemies and dogs
    void createEnemy(int kind);
    int64_t eatEnemyPig(int kind);
    engine::Vec2 getEnemyPos() const;
    bool isEnemy() const { return !enemies_.empty(); }
    void addEnemyHistory(const std::string& outcome, int slot, int kind, int64_t time);
    void addEnemyCount();
    std::string getEnemyHistory(int slot) const;
    int getEnemyHistoryKind(int slot) const;
    int getEnemyHistoryTime(int slot) const;
    int64_t getEnemyCount() const { return data_.enemyCount; }
    void addDogCount();
    void subDogCount();
    int64_t getDogCount() const { return data_.dogCount; }
    int getDogHouseRank() const;
    // Whether a pig on the farm is drawn under the world point (a touch there goes to the pig).
    bool pigAt(const engine::Vec2& worldPoint) const;
    void setDogHouseRank(int rank);
    void dogOn();
    void dogOff();
    // Enemies and dogs: the dog popup the farm's "dog_button" opens (GameParts::dogPopup);
    // openDogPopup adds it to the popup layer with the popup sound.
    void openDogPopup();

    // ---- boost and videos
    void shareBoost();
    bool isNowBoost() const { return data_.boostEndFrame > 0; }
    void playNowSound();
    void movieRequest(int code) { data_.movieRequest = code; }
    void movie();
    void startMovie() { data_.movieStatus = 1; }
    void endMovie() { data_.movieStatus = 0; }
    int getMovieStatus() const { return data_.movieStatus; }
    bool getMovieBone() const;
    void setInsteCount() { data_.insteFrame = data_.frameAllCounter; }
    int getInsteCount() const { return data_.insteFrame; }
    void setRewardCoin(const Coin& coin) { data_.rewardCoin = coin; }
    Coin getRewardCoin() const { return data_.rewardCoin; }
    // Boost and videos: the golden-pig video's reward popup (PopupGoldPig), made through the
    // pig popups' factory (which reads the amount from getRewardCoin); each amount offered is
    // recorded, in order.
    void openPopupGoldPig();
    const std::vector<Coin>& getGoldPigRewards() const { return goldPigRewards_; }

    // ---- reset and mating
    void resetAround();
    void resetAroundTrue();
    int getAround() const;
    void setOpen();
    void setKouhaiTime();
    std::string getKouhaiTime() const;
    int nextKouhaiPig() const;
    int64_t nextKouhaiPigBonus() const;
    bool isStockLocked() const { return stockLocked_; }

    // ---- tutorial
    int getTutorial() const { return tutorial_.phase(); }
    void addTutorial() { tutorial_.nextPhase(); }
    void addSubTutorial() { tutorial_.nextStep(); }
    int getSubTutorial() const { return tutorial_.step(); }
    void tutorialPigEnd() { tutorial_.pigEnd(); }
    void updateTutorial() { tutorial_.update(); }
    void drawHand(engine::Node* node) { tutorial_.drawHand(node); }
    void drawPigHand(engine::Node* pig) { tutorial_.drawPigHand(pig); }
    // Tutorial events: a pig-house tap at phase 0 step 4, the end of the truck's ride at step 8.
    void tutorialHouseTap() { tutorial_.houseTap(); }
    void tutorialTruckEnd() { tutorial_.truckEnd(); }
    // Whether hint `step` is open in the popup layer.
    bool isHintOpen(int step) const { return tutorial_.isHintOpen(step); }

    // ---- accessors
    virtual engine::Vec2 getTouch() const { return touch_; }
    virtual Coin getPigplace() const { return pigplace_; }
    virtual void setPigplace(const Coin& value) { pigplace_ = value; }
    virtual int getPigkind() const { return pigkind_; }
    virtual void setPigkind(int value) { pigkind_ = value; }
    virtual std::string getMenu() const { return menu_; }
    virtual bool getBackKeyReleasedRequest() const { return backKeyReleasedRequest_; }
    virtual void setBackKeyReleasedRequest(bool value) { backKeyReleasedRequest_ = value; }
    virtual bool getBackKeyReleased() const { return backKeyReleased_; }
    virtual void setBackKeyReleased(bool value) { backKeyReleased_ = value; }
    virtual float getBlend() const { return 0.0f; }

    // ---- for the actors, the screens, tools and tests
    engine::Node* getFarm() const { return farm_; }
    engine::Node* getPigLayer() const { return pigLayer_; }
    AdWebView* getBannerHolder() const { return bannerHolder_; }
    const engine::Vector<FarmActor*>& getPigs() const { return pigs_; }
    const engine::Vector<FarmActor*>& getEnemies() const { return enemies_; }
    const std::vector<int>& getSpawnQueue() const { return spawnQueue_; }
    const GameManagerData& getData() const { return data_; }
    bool isTruckReady() const { return truck_.isReady(); }
    // Puts an actor made elsewhere on the farm (what createPigs / createEnemy do with theirs).
    void addPigActor(FarmActor* pig);
    void addEnemyActor(FarmActor* enemy);

    // The seven animations of the farm, in the order they are built.
    enum AnimationIndex {
        kFever,
        kSilverFever,
        kMasterBoost,
        kDogDay,
        kDogAwayDay,
        kDogNight,
        kDogAwayNight,
        kAnimationCount
    };
    engine::Animation* getAnimation(AnimationIndex index) const { return animations_[index]; }
    // The looks of this farm's pigs, one per kind.
    PigLooks& getPigLooks() { return pigLooks_; }

private:
    static inline GameManager* instance_ = nullptr;

    // Set-up steps of init.
    void loadStoredState();
    void bindFarmButtons();
    // Frame-step parts.
    void handleBackKey();
    void applyStopRequest();
    void switchDayNight();
    void productionStep();
    void releasePigs();
    void luckyPigs();
    void enemyArrival();
    // Enemies and dogs: the touch listener createEnemy gives each enemy, and what a tap on
    // one does (every enemy not leaving is hit, the battle sound plays).
    void addEnemyTouch(FarmActor* enemy);
    void hitEnemies();
    // Shows the farm's danger overlay, pulsing, while an enemy is on the farm.
    void updateDangerLook();
    void endBoostIfDue();
    void releasePending();
    // Finished pigs leave; with `sort`, every actor first takes its drawing order (what
    // zsort does), in the same pass over the pigs.
    void retirePigs(bool sort);
    // The pictures of the farm's day or night look.
    void applyTimeLook(bool isNight);
    // A pasture touch at a world point: remembered in farm coordinates, a tap when inside.
    void tapAt(engine::Node* area, const engine::Vec2& worldPoint);
    // Plays an animation forever on a farm sprite (hidden sprites are shown).
    void runForever(const std::string& spriteName, AnimationIndex index);
    engine::Node* farmChild(const std::string& name) const;

    GameManagerData data_;
    EnemyLog enemyLog_;
    AwayTime awayTime_;
    Truck truck_{*this};
    TutorialFlow tutorial_{*this};

    engine::Node* farm_ = nullptr;
    engine::Node* pigLayer_ = nullptr;
    engine::Vector<FarmActor*> pigs_;
    std::vector<int> spawnQueue_;
    engine::Vector<FarmActor*> enemies_;
    engine::Node* popupLayer_ = nullptr;
    bool firstFrame_ = true;
    int64_t tapTime_ = 0;
    engine::Animation* animations_[kAnimationCount] = {};
    PigLooks pigLooks_;
    bool stockLocked_ = false;
    engine::Vector<engine::Node*> pendingRelease_;
    AdWebView* bannerHolder_ = nullptr;
    engine::Vec2 touch_;
    Coin pigplace_ = 0;
    int pigkind_ = 0;
    std::string menu_ = "home";
    bool backKeyReleasedRequest_ = false;
    bool backKeyReleased_ = false;
    // Production: the pig popups opened, in order.
    std::vector<PigOffer> pigOffers_;
    void openPigPopup(const char* popup, int kind, bool fromMating);
    // Production: the feed dropped where the pasture was tapped.
    void dropFeed(const engine::Vec2& at);
    // Boost and videos: the golden-pig rewards offered; the mating video's reward and its
    // "kouhaidemo" show, which announces the new kind when its timeline ends.
    std::vector<Coin> goldPigRewards_;
    void movieKouhai();
    void playKouhaiDemo(int kind);
};

// ---- the clock texts and the time of day (device clock, local time zone)
// True from 20:00 to 06:59.
bool night();
// Today's date, "%2d/%2d/%2d" (year, month, day).
std::string nowtime();
// The local time t (seconds since the epoch), "%2d/%02d %02d:%02d" (month, day, hour, minute).
std::string nowtimeby(int64_t t);
// The local date of t, "%04d_%02d_%02d" (year, month, day).
std::string now_day_time(int64_t t);
