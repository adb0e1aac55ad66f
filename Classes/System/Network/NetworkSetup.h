#pragma once
// Connects the engine's HTTP client to the running game: finished transfers are handed to
// the scheduler's run-on-main-thread queue, TLS peers are verified against the configured CA
// file, and cookies are kept in a file in the writable directory. The program calls start
// once the writable directory and the server settings are known, and stop before the
// director is torn down, so that no transfer reaches the queue after it.
//
// The game sends through send() so the program can tell whether a reply is still on its
// way: a headless run waits for replies between frames (awaitResponses), which makes the
// network answer within a frame and the run independent of how fast the network is.
#include <chrono>
#include <memory>

namespace engine::network {
class HttpRequest;
}

namespace NetworkSetup {

// The cookie file, inside the writable directory.
constexpr const char* kCookieFile = "cookie.txt";

void start();
// Cancels what is in flight, drops undelivered responses and releases the clock checker.
void stop();

// Sends through the engine's client and counts the request as outstanding until its
// response has been handed to the main-thread queue.
void send(std::shared_ptr<engine::network::HttpRequest> request);
// Requests sent whose response has not reached the main-thread queue yet.
int outstanding();
// Blocks until every sent request's response is in the main-thread queue, or `limit`
// passed; true when nothing is outstanding. Never called by the game itself.
bool awaitResponses(std::chrono::milliseconds limit);

}  // namespace NetworkSetup
