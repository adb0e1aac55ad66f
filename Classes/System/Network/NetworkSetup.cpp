/*
 * Ties the HTTP client to the main thread and keeps count of replies still on their way. A request
 * counted in send() comes back through the dispatcher set by start(), which queues its task on the
 * scheduler and raises the second count. Both counts share one mutex, since they change on
 * different threads. start() must run before the first send(), or finished tasks bypass this
 * dispatcher.
 */
#include "Classes/System/Network/NetworkSetup.h"

#include <condition_variable>
#include <fstream>
#include <mutex>

#include "Classes/System/Common/Common.h"
#include "Classes/System/Network/NtpChecker.h"
#include "Classes/System/Network/ServerSettings.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/platform/FileUtils.h"

namespace NetworkSetup {

namespace {

// Sent and delivered counts; delivered is raised on the client's thread.
struct Counts {
    std::mutex mutex;
    std::condition_variable delivered;
    long long sent = 0;
    long long handed = 0;
};

Counts& counts() {
    static Counts instance;
    return instance;
}

}  // namespace

void start() {
    engine::network::HttpClient* client = engine::network::HttpClient::getInstance();
    client->setDispatcher([](engine::network::HttpClient::Task task) {
        // Runs on the client's thread; the director exists until stop() has joined it.
        if (engine::Director* director = engine::Director::getInstanceIfExists())
            director->getScheduler()->performFunctionInMainThread(std::move(task));
        // Counted after the task is queued, so a woken waiter finds it there; counted without a
        // director too, so nobody waits for a dropped task.
        Counts& c = counts();
        std::lock_guard<std::mutex> lock(c.mutex);
        ++c.handed;
        c.delivered.notify_all();
    });
    client->setDefaultCookieFile(engine::FileUtils::getInstance()->getWritablePath() + kCookieFile);
    const ServerSettings* settings = ServerSettings::getInstance();
    const std::string caFile = settings->resolvedCaFile();
    if (!caFile.empty() && !std::ifstream(caFile))
        GAME_LOG("the CA file " + caFile + " cannot be read; TLS connections to the servers will fail");
    settings->applyTo(*client);
}

void stop() {
    // Goes first: with the client's thread joined, no late delivery can raise the counts after the
    // reset below.
    engine::network::HttpClient::destroyInstance();
    // The clock checker lives as long as the network does.
    NtpChecker::destroyInstance();
    Counts& c = counts();
    std::lock_guard<std::mutex> lock(c.mutex);
    // Dropped transfers are never handed over; nothing is outstanding any more.
    c.sent = c.handed = 0;
}

void send(std::shared_ptr<engine::network::HttpRequest> request) {
    if (!request) return;
    {
        // Counted before the client gets the request: a fast reply could otherwise be counted as
        // delivered before it was sent.
        Counts& c = counts();
        std::lock_guard<std::mutex> lock(c.mutex);
        ++c.sent;
    }
    engine::network::HttpClient::getInstance()->send(std::move(request));
}

int outstanding() {
    Counts& c = counts();
    std::lock_guard<std::mutex> lock(c.mutex);
    return static_cast<int>(c.sent - c.handed);
}

bool awaitResponses(std::chrono::milliseconds limit) {
    Counts& c = counts();
    std::unique_lock<std::mutex> lock(c.mutex);
    // Returns at once when nothing is outstanding. The callbacks themselves still wait for the
    // scheduler to run them.
    return c.delivered.wait_for(lock, limit, [&] { return c.handed >= c.sent; });
}

}  // namespace NetworkSetup
