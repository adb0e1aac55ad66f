#pragma once
// Where the game's servers are: the game server that runs the script API, the asset server
// that hands out the settings document, and the world-time service of the clock check, plus
// the CA file TLS peers must chain to. Each has a local default (the dev server on loopback)
// and may be replaced from the program's JSON settings file:
//
//   {
//     "game_server":  {"scheme": "https", "host": "127.0.0.1", "port": 8081},
//     "asset_server": {"scheme": "https", "host": "127.0.0.1", "port": 8081},
//     "world_time":   {"scheme": "http",  "host": "127.0.0.1", "port": 8082},
//     "ca_file": ".deps/devcert/ca.crt"
//   }
//
// Every member is optional; a member of the wrong shape is logged and its default kept.
// Main thread only.
#include <string>

namespace engine::network {
class HttpClient;
}

// One server: scheme, host and port.
struct ServerEndpoint {
    std::string scheme;
    std::string host;
    int port = 0;

    // "scheme://host:port" followed by `path` (which starts with '/').
    std::string url(const std::string& path) const;
    bool operator==(const ServerEndpoint& other) const {
        return scheme == other.scheme && host == other.host && port == other.port;
    }
};

class ServerSettings {
public:
    static ServerSettings* getInstance();

    // The defaults every start begins with.
    static ServerEndpoint defaultGameServer();
    static ServerEndpoint defaultAssetServer();
    static ServerEndpoint defaultWorldTime();
    static const char* defaultCaFile();

    const ServerEndpoint& getGameServer() const { return gameServer_; }
    const ServerEndpoint& getAssetServer() const { return assetServer_; }
    const ServerEndpoint& getWorldTime() const { return worldTime_; }
    void setGameServer(const ServerEndpoint& endpoint) { gameServer_ = endpoint; }
    void setAssetServer(const ServerEndpoint& endpoint) { assetServer_ = endpoint; }
    void setWorldTime(const ServerEndpoint& endpoint) { worldTime_ = endpoint; }

    // The CA file as set (relative names resolve against the engine's resource root).
    const std::string& getCaFile() const { return caFile_; }
    void setCaFile(const std::string& file) { caFile_ = file; }
    // The CA file as a full path; empty when none is set (the system's trust store).
    std::string resolvedCaFile() const;

    // Reads the members above from a JSON settings file. False (logged) when the file cannot
    // be read or is not a JSON object; members of a wrong shape are logged and skipped, the
    // rest still apply.
    bool loadFromFile(const std::string& path);
    // The same rules over text already read; `source` names it in the log.
    bool loadFromText(const std::string& text, const std::string& source);

    // Hands the CA file to the HTTP client (TLS is verified against it).
    void applyTo(engine::network::HttpClient& client) const;

    // Back to the defaults.
    void reset();

private:
    ServerSettings();

    ServerEndpoint gameServer_;
    ServerEndpoint assetServer_;
    ServerEndpoint worldTime_;
    std::string caFile_;
};
