/*
 * Holds the addresses of the three servers and the CA file, starting from built-in defaults that a
 * JSON text can replace piece by piece. loadFromFile() only reads the text; loadFromText() parses
 * it and passes each server to readEndpoint(), which changes an endpoint completely or not at all.
 * Changed values are not pushed anywhere: users build their URLs from the endpoints when they need
 * them, and the HTTP client learns the CA file only through applyTo().
 */
#include "Classes/System/Network/ServerSettings.h"

#include <fstream>
#include <iterator>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "Classes/System/Common/Common.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"

namespace {

// The local defaults: the dev server on loopback (apps/devserver), HTTPS for the game and
// asset servers, plain HTTP for the world time.
const char* const kLoopback = "127.0.0.1";
constexpr int kGameServerPort = 8081;
constexpr int kAssetServerPort = 8081;
constexpr int kWorldTimePort = 8082;
const char* const kDefaultCaFile = ".deps/devcert/ca.crt";

const char* const kGameServerMember = "game_server";
const char* const kAssetServerMember = "asset_server";
const char* const kWorldTimeMember = "world_time";
const char* const kCaFileMember = "ca_file";

// The longest a DNS name can be in its written form.
constexpr size_t kMaxHostLength = 253;

void logSetting(const std::string& source, const std::string& message) {
    GAME_LOG("settings " + source + ": " + message);
}

// Checks length and characters only; nothing is looked up. The host is pasted unescaped into
// url(), so characters such as '/', '@', '?' or a bare ':' would shift the parts of the address.
// "[::1]" passes, "::1" without brackets does not.
bool validHostName(const std::string& host) {
    if (host.empty() || host.size() > kMaxHostLength) return false;
    if (host.front() == '[') {
        // A bracketed IPv6 address.
        if (host.size() < 3 || host.back() != ']') return false;
        // Runs over the characters between the brackets; the size check above has already refused
        // "[]".
        for (size_t i = 1; i + 1 < host.size(); ++i) {
            char c = host[i];
            bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
                      c == '.';
            if (!ok) return false;
        }
        return true;
    }
    for (char c : host) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                  c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Reads one endpoint object into `endpoint`; the members it lacks keep their value. The
// whole endpoint is kept as it was when any member is of the wrong shape.
void readEndpoint(const rapidjson::Value& root, const char* name, ServerEndpoint& endpoint,
                  const std::string& source) {
    auto member = root.FindMember(name);
    if (member == root.MemberEnd()) return;
    const rapidjson::Value& value = member->value;
    if (!value.IsObject()) {
        logSetting(source, std::string("\"") + name + "\" is not an object; the default stays");
        return;
    }
    // Changes gather in a copy that is stored only at the end. With a valid host but port 70000,
    // the early return leaves the old host in place too. What stays is the current value, which is
    // the default only if nothing replaced it before.
    ServerEndpoint read = endpoint;
    auto scheme = value.FindMember("scheme");
    if (scheme != value.MemberEnd()) {
        // A value that is not a string becomes empty text, which the check below refuses like any
        // wrong scheme. The host is handled the same way.
        std::string text = scheme->value.IsString()
                               ? std::string(scheme->value.GetString(), scheme->value.GetStringLength())
                               : std::string();
        if (text != "http" && text != "https") {
            logSetting(source, std::string("\"") + name + ".scheme\" must be \"http\" or \"https\"; the default stays");
            return;
        }
        read.scheme = text;
    }
    auto host = value.FindMember("host");
    if (host != value.MemberEnd()) {
        std::string text = host->value.IsString()
                               ? std::string(host->value.GetString(), host->value.GetStringLength())
                               : std::string();
        if (!validHostName(text)) {
            logSetting(source, std::string("\"") + name + ".host\" is not a host name or address; the default stays");
            return;
        }
        read.host = text;
    }
    auto port = value.FindMember("port");
    if (port != value.MemberEnd()) {
        // IsInt() must come first, because GetInt() may only be called on a value that holds an
        // int. A port written as "8081" or 8081.0 is refused.
        if (!port->value.IsInt() || port->value.GetInt() < 1 || port->value.GetInt() > 65535) {
            logSetting(source, std::string("\"") + name + ".port\" is not a port number (1 to 65535); the default stays");
            return;
        }
        read.port = port->value.GetInt();
    }
    endpoint = read;
}

}  // namespace

std::string ServerEndpoint::url(const std::string& path) const {
    return scheme + "://" + host + ":" + std::to_string(port) + path;
}

ServerSettings* ServerSettings::getInstance() {
    static ServerSettings instance;
    return &instance;
}

ServerSettings::ServerSettings() { reset(); }

ServerEndpoint ServerSettings::defaultGameServer() { return {"https", kLoopback, kGameServerPort}; }
ServerEndpoint ServerSettings::defaultAssetServer() { return {"https", kLoopback, kAssetServerPort}; }
ServerEndpoint ServerSettings::defaultWorldTime() { return {"http", kLoopback, kWorldTimePort}; }
const char* ServerSettings::defaultCaFile() { return kDefaultCaFile; }

void ServerSettings::reset() {
    gameServer_ = defaultGameServer();
    assetServer_ = defaultAssetServer();
    worldTime_ = defaultWorldTime();
    caFile_ = kDefaultCaFile;
}

std::string ServerSettings::resolvedCaFile() const {
    // Empty stays empty, so that it keeps meaning that no file is set, instead of turning into the
    // resource root directory.
    if (caFile_.empty() || caFile_.front() == '/') return caFile_;
    std::string root = engine::FileUtils::getInstance()->getResourceRoot();
    // Without a root the relative name is returned as it is and then depends on the working
    // directory.
    if (root.empty()) return caFile_;
    // With root "/srv/game" and file "certs/ca.crt" the result is "/srv/game/certs/ca.crt",
    // whether or not the root ends in a slash.
    if (root.back() != '/') root += '/';
    return root + caFile_;
}

bool ServerSettings::loadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logSetting(path, "cannot be read; the servers stay as they were");
        return false;
    }
    // The extra parentheses around the first argument keep this line from being parsed as a
    // function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return loadFromText(text, path);
}

// False means that nothing was changed. True means only that the text was a JSON object: single
// members may still have been logged and skipped.
bool ServerSettings::loadFromText(const std::string& text, const std::string& source) {
    rapidjson::Document doc;
    // Iterative parsing: nesting depth cannot exhaust the stack. Invalid UTF-8 is refused.
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        logSetting(source, std::string("does not parse (") + rapidjson::GetParseError_En(doc.GetParseError()) +
                               "); the servers stay as they were");
        return false;
    }
    if (!doc.IsObject()) {
        logSetting(source, "is not a JSON object; the servers stay as they were");
        return false;
    }
    // Each endpoint is judged on its own, so a refused game server does not stop the other two or
    // the CA file from being applied.
    readEndpoint(doc, kGameServerMember, gameServer_, source);
    readEndpoint(doc, kAssetServerMember, assetServer_, source);
    readEndpoint(doc, kWorldTimeMember, worldTime_, source);
    auto ca = doc.FindMember(kCaFileMember);
    if (ca != doc.MemberEnd()) {
        // An empty string is accepted and clears the CA file.
        if (ca->value.IsString())
            caFile_.assign(ca->value.GetString(), ca->value.GetStringLength());
        else
            logSetting(source, std::string("\"") + kCaFileMember + "\" is not a string; the default stays");
    }
    return true;
}

// Passes on the path as resolved at this moment; a later setCaFile() or reset() reaches the client
// only when this is called again.
void ServerSettings::applyTo(engine::network::HttpClient& client) const { client.setSSLVerification(resolvedCaFile()); }
