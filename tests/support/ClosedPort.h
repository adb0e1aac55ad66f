#pragma once
// A loopback TCP port that refuses every connection for as long as this object lives: the
// socket is bound (so nothing else on the machine can take the port) but never listens.
// Servers a test must not reach point here.
#include <string>

namespace testsupport {

class ClosedPort {
public:
    // Throws std::runtime_error when no loopback port can be bound.
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    int port() const { return port_; }
    // A settings document for the programs (`--settings`) that points the game server, the
    // asset server and the world-time service at this port.
    std::string settingsJson() const;
    // Writes settingsJson() to `path`; returns `path`.
    std::string writeSettings(const std::string& path) const;

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
