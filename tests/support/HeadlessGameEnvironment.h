#pragma once
// The headless ground every game-level fixture stands on, set up and torn down in one place:
// a temporary data directory as the writable path (and the game's search paths), a fresh
// director, the engine log captured or dropped, a recording host, the device clock fixed,
// a seeded Random, a clean language table (optionally Japanese whatever the machine's
// language), the null audio backend, an empty loaded player store, every server (game, asset,
// world time) on a loopback port held closed, and the game's global test hooks (alerts, ads,
// the manager's factories) back at their defaults. A fixture that wants a server starts its
// own and points the settings at it. Tear-down stops the network client first (no transfer
// may reach the engine's queue after the director), then undoes the rest in the mirror-image
// order and removes the directory.
//
// Not thread safe and not reentrant: one environment is set up at a time, on the main thread.
#include <functional>
#include <memory>
#include <string>

namespace host {
class RecordingHost;
}  // namespace host

namespace testsupport {

class ClosedPort;

struct HeadlessOptions {
    // The data directory is made as /tmp/<tempPrefix>-XXXXXX.
    std::string tempPrefix = "pigfarm-test";
    // Whether the game's own search paths (GameApp::searchPaths) are installed.
    bool gameSearchPaths = true;
    // Receives every engine log line; empty: lines are dropped.
    std::function<void(const std::string&)> logSink;
    // The fixed device clock (seconds since the epoch); see morning().
    double clock = 0;
    bool clockIsMorning = true;  // false: `clock` is used as given
    unsigned int seed = 1;
    // Forces the Japanese texts (the language table's keys are the Japanese texts).
    bool japanese = false;
};

class HeadlessGameEnvironment {
public:
    // 2026-01-05 10:00:00 local time: a weekday morning, daytime on the farm.
    static double morning();
    // Seconds since the epoch of a local date and time (month 1 to 12).
    static double localTime(int year, int month, int day, int hour, int minute, int second = 0);

    // Sets everything up; false (with nothing changed) when no temporary directory can be
    // made.
    bool setUp(const HeadlessOptions& options);
    // Stops the network client, resets the director, then runs `afterDirector` (the fixture drops what the scene used:
    // its manager, a server), then undoes the rest and removes the data directory.
    void tearDown(const std::function<void()>& afterDirector = {});

    const std::string& dataDir() const { return dataDir_; }
    // The device clock set up (morning() unless the options said otherwise).
    double clock() const { return clock_; }
    const std::shared_ptr<host::RecordingHost>& recorder() const { return recorder_; }
    // The port every server points at until the fixture says otherwise.
    int closedPort() const;

    HeadlessGameEnvironment();
    ~HeadlessGameEnvironment();

private:
    std::string dataDir_;
    double clock_ = 0;
    bool japanese_ = false;
    std::shared_ptr<host::RecordingHost> recorder_;
    std::unique_ptr<ClosedPort> closedPort_;
};

}  // namespace testsupport
