/*
 * Runs the game's network code without a display against a development server on the loopback
 * address. SetUp builds from the bottom up: headless environment, server, settings that point at
 * the server's ports, then the client; TearDown stops the client before the server. In between, a
 * test drives the main loop with pumpUntil or frames, which both add to pumpedFrames. What the
 * game told its host is read back from the shared recorder as alerts and log lines, and press
 * sends an answer the other way.
 */
#include "tests/netgame/NetFixture.h"

#include <cstdlib>
#include <filesystem>

#include "Classes/System/Alert/AlertViewManager.h"
#include "Classes/System/DB/DBData.h"
#include "Classes/System/Network/NetworkSetup.h"
#include "Classes/System/Network/NtpChecker.h"
#include "Classes/System/Network/ServerSettings.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/network/HttpClient.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/HeadlessGameEnvironment.h"

namespace nettest {

// The lambda runs on the first call and its result is kept for the process. One missing file is
// enough to run the script, once, and a non-zero exit throws, which leaves the static unset so the
// next call tries again.
std::string caFile() {
    static const std::string file = [] {
        const std::string root = PIGFARM_SOURCE_DIR;
        const std::string dir = root + "/.deps/devcert/";
        for (const char* name : {"ca.crt", "server.crt", "server.key"}) {
            if (!std::filesystem::exists(dir + name)) {
                const std::string command = root + "/scripts/setup.d/devcert";
                if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot make the dev certificate");
                break;
            }
        }
        return dir + "ca.crt";
    }();
    return file;
}

int closedPort() {
    // Held for the whole run, so no other program can come to listen there.
    static const testsupport::ClosedPort port;
    return port.port();
}

namespace {

// Shared by all tests of the process, so each setUp needs its tearDown before the next test
// starts.
testsupport::HeadlessGameEnvironment environment;

}  // namespace

void NetTest::SetUp() {
    testsupport::HeadlessOptions headless;
    headless.tempPrefix = "pigfarm-netgame";
    headless.clockIsMorning = false;
    headless.clock = 1790000000;  // 2026-09-21
    ASSERT_TRUE(environment.setUp(headless)) << "no temporary data directory";
    dataDir = environment.dataDir();
    recorder = environment.recorder();
    deviceTime = environment.clock();

    DBData::setRetryCount(0);

    devserver::Options options;
    // Port 0 lets the system choose a free port; the real numbers are read from the server after
    // start, which is why the settings are filled in later.
    options.httpsPort = 0;
    options.httpPort = 0;
    options.dbPath = dataDir + "/devserver.db";
    const std::string certDir = std::filesystem::path(caFile()).parent_path().string();
    options.certFile = certDir + "/server.crt";
    options.keyFile = certDir + "/server.key";
    options.logRequests = false;
    server = std::make_unique<devserver::DevServer>(options);
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    // Both ends now agree on the time, whatever the real date is.
    server->setFixedUnixtime(static_cast<long long>(deviceTime));

    ServerSettings* settings = ServerSettings::getInstance();
    settings->reset();
    settings->setGameServer({"https", "127.0.0.1", server->httpsPort()});
    settings->setAssetServer({"https", "127.0.0.1", server->httpsPort()});
    settings->setWorldTime({"http", "127.0.0.1", server->httpPort()});
    settings->setCaFile(caFile());

    NetworkSetup::start();
    engine::network::HttpClient::getInstance()->setLogger([](const std::string&) {});
}

void NetTest::TearDown() {
    // The client goes first: nothing may reach the main-thread queue after the director.
    NetworkSetup::stop();
    NtpChecker::destroyInstance();
    environment.tearDown([this] {
        // Null when SetUp stopped at its first assertion, since TearDown runs even then.
        if (server) server->stop();
        server.reset();
        ServerSettings::getInstance()->reset();
    });
}

// The condition is tested before the time, so one that already holds runs no frame. The limit is
// real time, while pumpedFrames measures the game's own pauses.
bool NetTest::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    engine::Director* director = engine::Director::getInstance();
    while (!done()) {
        const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // Replies on their way arrive before the next frame, as in a headless run.
        NetworkSetup::awaitResponses(left);
        director->mainLoop();
        ++pumpedFrames;
    }
    return true;
}

void NetTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        engine::Director::getInstance()->mainLoop();
        ++pumpedFrames;
    }
}

// Rebuilt from the recorder on each call, so answered alerts stay in the list until the recorder
// is cleared.
std::vector<ShownAlert> NetTest::alerts() const {
    std::vector<ShownAlert> shown;
    auto asText = [](const host::Value& value) {
        const std::string* text = std::get_if<std::string>(&value);
        return text ? *text : std::string();
    };
    for (const host::RecordedCall& call : recorder->callsTo("showAlert")) {
        ShownAlert alert;
        alert.title = asText(call.args[0]);
        alert.message = asText(call.args[1]);
        // Argument 3 comes first, then 2 and 4 where they hold text; an absent button leaves no
        // gap.
        alert.buttons.push_back(asText(call.args[3]));
        if (std::holds_alternative<std::string>(call.args[2])) alert.buttons.push_back(asText(call.args[2]));
        if (std::holds_alternative<std::string>(call.args[4])) alert.buttons.push_back(asText(call.args[4]));
        alert.id = std::get<int32_t>(call.args[5]);
        shown.push_back(alert);
    }
    return shown;
}

void NetTest::press(const ShownAlert& alert, int button) {
    AlertViewManager::getInstance()->onClickCallback(static_cast<AlertViewManager::ButtonType>(button), alert.id);
}

std::vector<std::string> NetTest::gameLogs() const {
    std::vector<std::string> lines;
    for (const host::RecordedCall& call : recorder->callsTo("clash_log"))
        if (call.args.size() > 1)
            if (const std::string* text = std::get_if<std::string>(&call.args[1])) lines.push_back(*text);
    return lines;
}

// Counts lines, not occurrences: a line holding the part twice adds one.
int NetTest::gameLogCount(const std::string& part) const {
    int count = 0;
    for (const std::string& line : gameLogs())
        if (line.find(part) != std::string::npos) ++count;
    return count;
}

// A negative start is taken as 0, and a start past the end gives -1 like any miss.
int NetTest::gameLogIndex(const std::string& part, int from) const {
    std::vector<std::string> lines = gameLogs();
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < lines.size(); ++i)
        if (lines[i].find(part) != std::string::npos) return static_cast<int>(i);
    return -1;
}

// The three cuts change only the port, so a test can undo one by setting the server's own port
// again.
void NetTest::cutAssetServer() { ServerSettings::getInstance()->setAssetServer({"https", "127.0.0.1", closedPort()}); }
void NetTest::cutWorldTime() { ServerSettings::getInstance()->setWorldTime({"http", "127.0.0.1", closedPort()}); }
void NetTest::cutGameServer() { ServerSettings::getInstance()->setGameServer({"https", "127.0.0.1", closedPort()}); }

}  // namespace nettest
