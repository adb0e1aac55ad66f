#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apps/devserver/RecordStore.h"

namespace httplib {
class Server;
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace devserver {

// Where and how the dev server listens. The defaults are what the game uses.
struct Options {
    std::string host = "127.0.0.1";
    int httpsPort = 8081;  // game server and asset server; 0 picks a free port
    int httpPort = 8082;   // world-time service; 0 picks a free port
    std::string dbPath = "devserver.db";
    std::string certFile;
    std::string keyFile;
    std::string dataDir;  // files served under /lumo/ (master/check.json overrides the built-in one)
    long long unixtimeOffset = 0;
    std::function<long long()> clock;  // seconds since 1970; the system clock when empty
    bool logRequests = true;
};

// How /api/ip answers: the time, a document without "unixtime", or "unixtime": null.
enum class TimeReply { Normal, Missing, Null };

// The local game server, asset server and world-time service in one process:
//   HTTPS  POST /master/signup.js, /master/log.js   (records kept in SQLite)
//   HTTPS  GET  /lumo/master/check.json              (the settings document)
//   HTTP   GET  /api/ip                              ({"unixtime": now}; also on HTTPS)
// plus control calls under /devserver/ accepted from loopback only, with which tests
// ask for error documents and set the clock.
class DevServer {
public:
    explicit DevServer(Options options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Opens the database, loads the certificate and binds both ports; serving runs on
    // threads of the server's own. Returns false with the reason in error.
    bool start(std::string* error);
    // Stops serving and joins the threads.
    void stop();

    int httpsPort() const { return httpsPort_; }
    int httpPort() const { return httpPort_; }

    // The world time is the clock plus the offset, unless a fixed time is set.
    void setUnixtimeOffset(long long seconds);
    void setFixedUnixtime(std::optional<long long> unixtime);
    void setTimeReply(TimeReply reply);
    long long unixtime() const;

    // The next `count` requests of the script get the named canned reply (see Replies.h).
    bool queueReply(const std::string& script, const std::string& reply, int count = 1);
    // Requests of the script received since the server started, whatever they were answered.
    int requestCount(const std::string& script) const;
    // Back to normal replies and the configured clock.
    void resetControls();

    RecordStore& records() { return records_; }
    std::string settingsDocument() const;

private:
    void addRoutes(httplib::Server& server, bool secure);
    void handleScript(const httplib::Request& request, httplib::Response& response);
    void handleTime(const httplib::Request& request, httplib::Response& response);
    void handleControl(const httplib::Request& request, httplib::Response& response);
    std::string takeQueuedReply(const std::string& script);

    Options options_;
    RecordStore records_;
    std::unique_ptr<httplib::SSLServer> https_;
    std::unique_ptr<httplib::Server> http_;
    std::thread httpsThread_;
    std::thread httpThread_;
    std::atomic<bool> httpsEnded_{false};
    std::atomic<bool> httpEnded_{false};
    int httpsPort_ = 0;
    int httpPort_ = 0;

    mutable std::mutex mutex_;  // guards the controls below
    long long offset_ = 0;
    std::optional<long long> fixedTime_;
    TimeReply timeReply_ = TimeReply::Normal;
    std::map<std::string, std::vector<std::string>> queuedReplies_;
    std::map<std::string, int> requestCounts_;
};

}  // namespace devserver
