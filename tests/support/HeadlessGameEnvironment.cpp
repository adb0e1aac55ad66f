/*
 * Puts the process-wide singletons and hooks of the engine and game into a known state for one
 * test, and returns them to neutral afterwards. setUp() makes the data directory first, then the
 * engine state, the language, the audio defaults, the player data and last the server settings.
 * tearDown() stops the network client and resets the director before it runs the fixture's
 * callback and clears the rest. dataDir_ and japanese_ carry from one to the other what has to be
 * undone.
 */
#include "tests/support/HeadlessGameEnvironment.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/Scene/GameApp.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Alert/AlertViewManager.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/Random.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "Classes/System/Network/NetworkSetup.h"
#include "Classes/System/Network/ServerSettings.h"
#include "audio/Studio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Text.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"
#include "tests/support/ClosedPort.h"

namespace testsupport {

namespace {

// Back to the machine's language with an empty table (the texts are their own keys).
void plainLanguage() {
    // The override goes first, so that a language code worked out after the reset no longer sees
    // it.
    engine::Application::getInstance()->setLanguageOverride("");
    resetCurrentLanguageCode();
    LocalizeManager::getInstance()->initMap({});
}

// The manager's hooks that tests replace, back at the game's defaults.
void defaultManagerHooks() {
    GameParts::get().pig = nullptr;
    GameParts::get().enemy = nullptr;
    GameParts::get().tutorialHint = nullptr;
    GameManager::invalidateMps();
}

// Every server on `port`, where nothing answers.
void closedServers(int port) {
    ServerSettings* settings = ServerSettings::getInstance();
    // Starts from the defaults so that nothing an earlier test set stays beside the three
    // addresses.
    settings->reset();
    settings->setGameServer({"https", "127.0.0.1", port});
    settings->setAssetServer({"https", "127.0.0.1", port});
    settings->setWorldTime({"http", "127.0.0.1", port});
}

}  // namespace

HeadlessGameEnvironment::HeadlessGameEnvironment() = default;
HeadlessGameEnvironment::~HeadlessGameEnvironment() = default;

// 0 until the first successful setUp() has made the port.
int HeadlessGameEnvironment::closedPort() const { return closedPort_ ? closedPort_->port() : 0; }

double HeadlessGameEnvironment::morning() { return localTime(2026, 1, 5, 10, 0); }

double HeadlessGameEnvironment::localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so January 2026 is stored as 126 and 0.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value makes mktime work out whether daylight saving time applies on that date, so
    // the hour given is the hour on the local clock.
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
}

bool HeadlessGameEnvironment::setUp(const HeadlessOptions& options) {
    std::string pattern = "/tmp/" + options.tempPrefix + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp replaces the X's in place and needs a terminated, writable buffer, hence the copy of
    // the pattern.
    buffer.push_back('\0');
    // Nothing global has been touched yet, so a failure here needs no tearDown().
    if (!mkdtemp(buffer.data())) return false;
    dataDir_ = buffer.data();

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(dataDir_);
    if (options.gameSearchPaths) files->setSearchPaths(GameApp::searchPaths());
    engine::Director::reset();
    // An empty std::function throws when called, so a sink that does nothing stands in for a
    // missing one.
    if (options.logSink)
        engine::setLogSink(options.logSink);
    else
        engine::setLogSink([](const std::string&) {});
    recorder_ = std::make_shared<host::RecordingHost>();
    host::setHost(recorder_);

    clock_ = options.clockIsMorning ? morning() : options.clock;
    engine::Clock::setFixed(clock_);
    Random::setSeed(options.seed);

    japanese_ = options.japanese;
    if (japanese_) {
        engine::Application::getInstance()->setLanguageOverride("ja");
        resetCurrentLanguageCode();
    }
    LocalizeManager::getInstance()->initMap({});
    GameApp::installTranslator();

    // Starts from the current defaults and changes the backend alone; other options already set
    // are kept.
    audio::RuntimeOptions audioOptions = audio::defaultRuntimeOptions();
    audioOptions.backend = audio::Backend::Null;
    audio::setDefaultRuntimeOptions(audioOptions);
    // The writable path already points at the new directory, and the cache is emptied before it
    // loads, so values from an earlier test do not carry over.
    UserDefaultCache::getInstance()->resetForTests();
    UserDefaultCache::getInstance()->loadSql();
    AlertViewManager::getInstance()->resetForTests();
    AdUtils::resetForTests();
    defaultManagerHooks();
    set_iPad(false);
    // The port is kept through tearDown(), so an environment set up again uses the same number.
    if (!closedPort_) closedPort_ = std::make_unique<ClosedPort>();
    closedServers(closedPort_->port());
    return true;
}

void HeadlessGameEnvironment::tearDown(const std::function<void()>& afterDirector) {
    // The client's thread goes before the director whose queue it hands replies to.
    NetworkSetup::stop();
    engine::Director::reset();
    // Runs while the recorder, the fixed clock and the data directory are still in place, so what
    // the fixture destroys here can still use them.
    if (afterDirector) afterDirector();
    defaultManagerHooks();
    AudioManager::getInstance()->resetForTests();
    UserDefaultCache::getInstance()->resetForTests();
    AlertViewManager::getInstance()->resetForTests();
    ServerSettings::getInstance()->reset();
    host::setHost(nullptr);
    recorder_.reset();
    engine::setLogSink({});
    engine::Clock::useSystemClock();
    engine::ui::Text::setTranslator({});
    // The language override is lifted only if setUp() made one; otherwise emptying the table is
    // enough.
    if (japanese_)
        plainLanguage();
    else
        LocalizeManager::getInstance()->initMap({});
    japanese_ = false;
    // The name is cleared after removal, so a repeated tearDown() has no directory to delete.
    if (!dataDir_.empty()) {
        std::error_code ignored;
        // The error_code form reports a failed removal without throwing, so leftover files do not
        // fail the test.
        std::filesystem::remove_all(dataDir_, ignored);
        dataDir_.clear();
    }
}

}  // namespace testsupport
