/*
 * Runs the start-up as a chain of callbacks: the finished transition starts the clock check,
 * bonus() receives its result and starts the download, checked() receives the reply, and
 * loadJson() sets ready_. Meanwhile update() counts time and calls handOver() once ready_ is set
 * and the minimum time has passed. A failure opens an alert whose first button re-enters the chain
 * at the failed step. Download replies and alert answers can outlive the layer, so they reach it
 * through g_current, which init() sets and the destructor clears. The layer also keeps what it is
 * waiting for, which waitReason() turns into text.
 */
#include "Classes/Scene/SplashScene.h"

#include <exception>

#include "Classes/Scene/MainScene.h"
#include "Classes/System/Alert/AlertViewManager.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/GameData.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "Classes/System/Network/NetworkSetup.h"
#include "Classes/System/Network/ServerSettings.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/sheets/SpriteSheet.h"

namespace {

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

const engine::Color3B kTileTint(120, 120, 120);
constexpr long kHttpOk = 200;
constexpr int kPigSheets = 50;
constexpr int kEnemySheets = 4;

// The splash on screen; responses and alert answers that arrive after it went are dropped.
SplashScene* g_current = nullptr;
// Shared by all splash layers, so a reply meant for an earlier layer cannot match a later one's
// download. It is incremented before use, so the first number is 1 and 0 stays free to mean that
// no reply is awaited.
uint64_t g_lastDownload = 0;

std::string L(const std::string& key) { return localized(key); }

void endApplication() { engine::Director::getInstance()->end(); }

// Runs one read of the settings document. The JSON reader throws on some input (a number
// beyond the range of a double); such a document is as unreadable as one that does not parse.
template <typename Read>
bool guardedRead(Read read) {
    try {
        return read();
    } catch (const std::exception& error) {
        GAME_LOG(sret("splash: the settings document cannot be read (%s)", std::string(error.what())));
        return false;
    }
}

}  // namespace

engine::Scene* SplashScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (SplashScene* layer = SplashScene::create()) scene->addChild(layer);
    return scene;
}

// Returns an autoreleased layer, so the caller must add it to a parent to keep it. A layer whose
// init() fails is deleted here and never reaches the autorelease pool.
SplashScene* SplashScene::create() {
    auto* layer = new SplashScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

SplashScene::~SplashScene() {
    // A newer splash may already have taken the pointer over, so the layer clears it only while it
    // still points here.
    if (g_current == this) g_current = nullptr;
}

bool SplashScene::init() {
    if (!Layer::init()) return false;
    setName("splash");
    // Set after the base init has succeeded, and before any request is made whose answer looks the
    // splash up.
    g_current = this;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();

    // The visible area tiled with the gingham, tinted grey.
    const engine::Rect area(0, 0, visible.width, visible.height);
    engine::Sprite* tile = engine::Sprite::create("ui_tile.png", area);
    if (!tile) {
        GAME_LOG("splash: the picture \"ui_tile.png\" is missing; the background stays plain");
        // An untextured sprite of the same size takes the place of the tile, so the tint, position
        // and name below apply in both cases.
        tile = engine::Sprite::create();
        tile->setTextureRect(area);
    }
    tile->setTextureRepeat(true);
    tile->setColor(kTileTint);
    tile->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    tile->setPosition(origin.x + visible.width * 0.5f, origin.y + visible.height * 0.5f);
    tile->setName("ui_tile");
    addChild(tile);

    // The splash picture in the middle of the window.
    const engine::Size window = director->getWinSize();
    if (engine::Sprite* splash = engine::Sprite::create("splash.png")) {
        splash->setPosition(window.width * 0.5f, window.height * 0.5f);
        splash->setName("splash");
        addChild(splash);
    } else {
        GAME_LOG("splash: the picture \"splash.png\" is missing");
    }

    // The frame step.
    scheduleUpdate();
    return true;
}

void SplashScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // The check starts here and not in init(), so a failing clock raises its alert over a splash
    // that is already showing.
    NtpChecker::getInstance()->check(this, &SplashScene::bonus);
}

// ---------------------------------------------------------------------------------------------
// The clock check
// ---------------------------------------------------------------------------------------------

void SplashScene::bonus(NtpResult result) {
    if (result != NTP_OFF_TIME) {
        // A check without an answer does not stop the game.
        blocked_.clear();
        downloadStart();
        return;
    }
    // Kept for waitReason() while the alert is open. It stays set during a repeated check and is
    // cleared when bonus() gets a result other than NTP_OFF_TIME.
    blocked_ = sret("the device clock differs from the world time (%s) by %lld seconds; %lld or more fail the check",
                    ServerSettings::getInstance()->getWorldTime().url(NtpChecker::kPath),
                    static_cast<long long>(NtpChecker::lastDifferenceSeconds()),
                    static_cast<long long>(NtpChecker::kToleranceSeconds));
    AlertViewManager::getInstance()->showAlertView(
            "", L("端末の時間に不正の疑いを検知しました。正規の時間に戻してから再度起動してください\n"),
            [](AlertViewManager::ButtonType button) {
                // Button 1 carries the first label, the retry. Whatever other button is reported
                // ends the application.
                if (button != AlertViewManager::BUTTON_1) {
                    endApplication();
                    return;
                }
                // The alert holds no pointer to the layer, so the splash is looked up again when
                // the answer comes; if it has gone, nothing happens.
                if (g_current) NtpChecker::getInstance()->check(g_current, &SplashScene::bonus);
            },
            AlertViewManager::TWO, L("再試行"), L("キャンセル"));
}

// ---------------------------------------------------------------------------------------------
// The settings document
// ---------------------------------------------------------------------------------------------

void SplashScene::downloadStart() {
    // Each request gets a new number, and the layer remembers the latest. If download 1 is still
    // open when download 2 starts, the reply to 1 finds download_ at 2 and is dropped.
    const uint64_t number = ++g_lastDownload;
    download_ = number;
    auto request = HttpRequest::create();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(ServerSettings::getInstance()->getAssetServer().url(kSettingsPath));
    request->setTag(kSettingsFile);
    // Captures the number by value and not the layer, which may be destroyed before the reply
    // arrives.
    request->setResponseCallback([number](HttpClient* client, HttpResponse* response) {
        if (!g_current || g_current->download_ != number) return;
        g_current->checked(client, response);
    });
    HttpClient* client = HttpClient::getInstance();
    client->setTimeoutForConnect(kDownloadConnectTimeoutSeconds);
    NetworkSetup::send(request);
}

// Whatever the outcome, this ends in loadJson(), so a failed download still lets the game start
// from a document saved earlier. The download's own failure is kept in downloadError_ and reaches
// waitReason() only if no saved document reads either.
void SplashScene::checked(HttpClient*, HttpResponse* response) {
    // Zero never equals a request number, so a second reply to the same request would be dropped
    // by the callback's test.
    download_ = 0;
    downloadError_.clear();
    if (response && response->isSucceed() && response->getResponseCode() == kHttpOk) {
        // Only a document that reads replaces the saved one: an error page or a portal's
        // login page must not cost the player the settings of an earlier start.
        const std::string body = response->getResponseDataString();
        if (readSettingsText(body)) {
            engine::FileUtils* files = engine::FileUtils::getInstance();
            const std::string path = files->getWritablePath() + kSettingsFile;
            if (!files->writeStringToFile(body, path))
                GAME_LOG(sret("splash: %s cannot be written; the saved one stays", path));
        } else {
            downloadError_ = "its document does not read";
            GAME_LOG("splash: the downloaded settings do not read; the saved ones stay");
        }
    } else if (response) {
        // For a reply with code 404 the text starts with "status 404, " followed by the client's
        // error text. Without a response object downloadError_ stays empty, and loadJson() words
        // that as "no answer".
        downloadError_ = sret("status %d, %s", static_cast<int>(response->getResponseCode()),
                              std::string(response->getErrorBuffer()));
        GAME_LOG("splash: the settings download failed (" + downloadError_ + ")");
    }
    loadJson();
}

// This is more than a test: the text is handed to the shared GameData instance, the same one
// loadJson() and handOver() use. A false result and a thrown standard exception look the same to
// the caller.
bool SplashScene::readSettingsText(const std::string& text) {
    return guardedRead([&] { return GameData::getInstance()->loadJsonText(text); });
}

void SplashScene::loadJson() {
    // Reads the file and not the reply just received, so the same path serves a fresh document and
    // one from an earlier start.
    if (guardedRead([] { return GameData::getInstance()->loadJsonFile(); })) {
        ready_ = true;
        blocked_.clear();
        return;
    }
    // Set before the alert opens, and cleared again only when a later loadJson() succeeds. While a
    // retried download is under way, waitReason() therefore still names the earlier failure.
    blocked_ = sret("no settings yet (no readable %s in %s) and none came from the asset server (%s: %s)",
                    std::string(kSettingsFile), engine::FileUtils::getInstance()->getWritablePath(),
                    ServerSettings::getInstance()->getAssetServer().url(kSettingsPath),
                    downloadError_.empty() ? std::string("no answer") : downloadError_);
    AlertViewManager::getInstance()->showAlertView(
            "", L("データのダウンロードに失敗しました\n電波を確認してみてください"),
            [](AlertViewManager::ButtonType button) {
                if (button != AlertViewManager::BUTTON_1) {
                    endApplication();
                    return;
                }
                // A retry goes back to the download and does not repeat the clock check, which has
                // already let the player through.
                if (g_current) g_current->downloadStart();
            },
            AlertViewManager::TWO, L("再試行"), L("キャンセル"));
}

// ---------------------------------------------------------------------------------------------
// The hand-over
// ---------------------------------------------------------------------------------------------

std::vector<std::string> SplashScene::sheetNames() {
    std::vector<std::string> names;
    // The format itself is looked up in the language table before it is filled in. If the lookup
    // leaves it as written, the 50 names run from pig000 to pig049, and the enemy names below from
    // enemy00 to enemy03.
    const std::string pigFormat = L("pig%03d");
    for (int i = 0; i < kPigSheets; ++i) names.push_back(sret(pigFormat, i));
    const std::string enemyFormat = L("enemy%02d");
    for (int i = 0; i < kEnemySheets; ++i) names.push_back(sret(enemyFormat, i));
    for (const char* name :
         {"coin", "master00", "event_cutin01", "event_cutin02", "dash", "master00", "dogatk", "bg_dog00", "bg_dog01"})
        names.push_back(name);
    return names;
}

std::string SplashScene::waitReason() {
    if (!g_current) return "";
    // The order of the tests matters: a reason that stops the player comes before the waiting
    // states. With no reason and no ready_, a nonzero download_ means the reply is outstanding,
    // and zero means the chain has not got as far as the download.
    if (!g_current->blocked_.empty()) return g_current->blocked_;
    if (g_current->ready_) return "the splash shows for its first second before the farm";
    return g_current->download_ ? "the settings download from the asset server had not answered yet"
                                : "the clock check against the world time had not answered yet";
}

void SplashScene::update(float dt) {
    elapsed_ += dt;
    // The comparison is strict: at exactly 1.0 second the splash still waits. Settings that arrive
    // after 3 seconds are handed over on the next frame, as the time keeps counting while they
    // load.
    if (elapsed_ <= kMinimumSeconds || !ready_) return;
    handOver();
}

// Runs inside one frame step. The stored player data is loaded first, because the tutorial and
// first_start values are read from that store right afterwards, and sheets and sounds are loaded
// before the main scene is built.
void SplashScene::handOver() {
    UserDefaultCache* store = UserDefaultCache::getInstance();
    store->loadSql();
    // Marks a player whose tutorial value is 0 or missing. Once the flag is stored, later starts
    // skip the write.
    if (store->getIntegerForKey("tutorial", 0) == 0 && !store->getBoolForKey("first_start", false))
        store->setBoolForKey("first_start", true);
    GameData::getInstance()->loadJsonData();
    for (const std::string& name : sheetNames()) engine::SpriteSheetLoader::addSpriteFramesWithFile(name + ".plist");
    AudioManager::getInstance()->loadBank();
    if (engine::Scene* scene = MainScene::createScene())
        engine::Director::getInstance()->replaceScene(scene);
    else
        GAME_LOG("splash: the main scene cannot be built");
    // Stops update() from handing over a second time if this layer gets another frame. It also
    // applies when the main scene could not be built, so the loading is not repeated each frame.
    ready_ = false;
}
