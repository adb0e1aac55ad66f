// The callbacks the host calls, on any of its threads. Each copies its arguments and hands
// the work to the engine's run-on-main-thread queue, so game state is only touched on the
// main thread, in the order the callbacks arrived.
#include "host/NativeCallbacks.h"

#include <mutex>
#include <string>

#include "Classes/Scene/GameApp.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Advertising/ShareUtils.h"
#include "Classes/System/Alert/AlertViewManager.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/platform/UserDefault.h"

namespace {

// The last push token the host reported; written on the host's thread.
std::mutex g_tokenMutex;
std::string g_token;

void onMainThread(std::function<void()> work) {
    // The director is made on the main thread at start; a report before that (or after the
    // end) has no game to reach.
    engine::Director* director = engine::Director::getInstanceIfExists();
    if (!director) {
        engine::log("native callback before the engine runs: dropped");
        return;
    }
    director->getScheduler()->performFunctionInMainThread(std::move(work));
}

}  // namespace

namespace native {

void onMovieCallback() {
    onMainThread([] { AdUtils::movieSuccess(); });
}

void onMovieEndCallback() {
    onMainThread([] { AdUtils::movieClose(); });
}

void onMovieErrorCallback() {
    onMainThread([] { AdUtils::movieError(); });
}

void onRestartCallback() {
    onMainThread([] { AdUtils::restartCallback(); });
}

void onGameDestroy() {
    onMainThread([] { GameApp::applicationDestroy(); });
}

void onTokenCallback(const std::string& token) {
    {
        std::lock_guard<std::mutex> lock(g_tokenMutex);
        g_token = token;
    }
    onMainThread([] {
        if (!engine::UserDefault::getInstance()->getBoolForKey("createDB", false)) return;
        std::string latest;
        {
            std::lock_guard<std::mutex> lock(g_tokenMutex);
            latest = g_token;
        }
        UserDefaultCache::getInstance()->setStringForKey("fcm", latest);
    });
}

void onShareCallback(int bonusType) {
    onMainThread([bonusType] { movieResult(bonusType); });
}

void onClickCallback(int button, int alertId) {
    if (button < AlertViewManager::BUTTON_1 || button > AlertViewManager::BUTTON_3) {
        engine::log("alert click with button %d (alert %d), which no alert has: dropped", button, alertId);
        return;
    }
    onMainThread([button, alertId] {
        AlertViewManager::getInstance()->onClickCallback(static_cast<AlertViewManager::ButtonType>(button), alertId);
    });
}

}  // namespace native
