#pragma once
// One request to the game server's script API, and the judgement of its transport result.
// The request goes to the game server's /master/ path; its response action runs on the main
// thread and hands the outcome to the script queue (DBManager): a good reply goes through
// errorCheck and on to the next command, a failed transfer is resent silently up to eight
// times, after the queue's growing pause, before the player is asked.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine::network {
class HttpClient;
class HttpRequest;
class HttpResponse;
}  // namespace engine::network

class DBData {
public:
    // Silent resends after a failed transfer before an alert asks the player.
    static constexpr int kMaxSilentResends = 8;
    // A reply shorter than this counts as a failed transfer.
    static constexpr size_t kMinimumBodyBytes = 5;
    // The path on the game server the script names follow.
    static constexpr const char* kScriptPath = "/master/";

    // Builds and sends one request. `kind` 1 is a POST with a JSON body, 0 a GET. Returns
    // the number the response will carry, so the queue can tell whether a reply is still
    // the one it waits for. `logged`: the request's address and body are logged (a resend of
    // a failing command is not).
    static uint64_t scriptApi(const std::string& script, const std::string& params, int kind, bool appendTime,
                              bool quiet, bool retryOnly, bool logged = true);

    // The player's server user id: the stored "login_user_id" when set, else a new one from
    // the host ("createUserId"), else "ng".
    static std::string createUserId();

    // The request scriptApi sends (without its response action), for `now` seconds since 1970.
    static std::shared_ptr<engine::network::HttpRequest> buildRequest(const std::string& script,
                                                                      const std::string& params, int kind,
                                                                      bool appendTime, int64_t now, bool logged = true);

    // A transfer counts as done when the client reports success, the status is 200 and the
    // body holds at least kMinimumBodyBytes.
    static bool transferSucceeded(const engine::network::HttpResponse& response);

    // The response action of request `serial`; runs on the main thread.
    static void onResponse(engine::network::HttpResponse& response, bool quiet, bool retryOnly, uint64_t serial);

    // Consecutive failed transfers; 0 after every success and whenever it reaches the limit.
    static int getRetryCount();
    static void setRetryCount(int count);

    // Log lines quote at most this much of a reply.
    static constexpr size_t kLoggedBodyBytes = 512;
    static std::string forLog(const std::string& text);
};
