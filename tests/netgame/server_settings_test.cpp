// The server settings: loopback defaults, what a settings file may change, and how members
// of the wrong shape are refused without touching the rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Classes/System/Network/ServerSettings.h"
#include "engine/platform/FileUtils.h"

namespace {

// Tests share the one ServerSettings instance of the process, so it is put back to its defaults on
// both sides of each test. Without the reset in TearDown, an address set here would still be in
// force for whatever test runs next.
class ServerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { settings->reset(); }
    void TearDown() override { settings->reset(); }
    ServerSettings* settings = ServerSettings::getInstance();
};

TEST_F(ServerSettingsTest, DefaultsPointAtTheDevServerOnLoopback) {
    EXPECT_EQ(settings->getGameServer().url("/master/signup.js"), "https://127.0.0.1:8081/master/signup.js");
    EXPECT_EQ(settings->getAssetServer().url("/lumo/master/check.json"),
              "https://127.0.0.1:8081/lumo/master/check.json");
    EXPECT_EQ(settings->getWorldTime().url("/api/ip"), "http://127.0.0.1:8082/api/ip");
    // By default the dev server's CA in the source tree, whatever the working directory.
    EXPECT_EQ(settings->resolvedCaFile(), std::string(PIGFARM_SOURCE_DIR) + "/.deps/devcert/ca.crt");
    // A relative CA file resolves against the resource root.
    const std::string root = engine::FileUtils::getInstance()->getResourceRoot();
    settings->setCaFile("certs/ca.crt");
    // The separator is added only when the root does not end in one, so the expected path has a
    // single slash at the joint. back() needs the root to be non-empty.
    EXPECT_EQ(settings->resolvedCaFile(), root + (root.back() == '/' ? "" : "/") + "certs/ca.crt");
    settings->setCaFile("/etc/ssl/own.pem");
    EXPECT_EQ(settings->resolvedCaFile(), "/etc/ssl/own.pem");
    // An empty CA path must stay empty. Were it resolved like other relative paths, it would turn
    // into the resource root itself.
    settings->setCaFile("");
    EXPECT_EQ(settings->resolvedCaFile(), "");
}

TEST_F(ServerSettingsTest, FileMovesEachServerAndKeepsWhatItLacks) {
    // The text mixes an unknown member, one complete endpoint and two partial ones. The unknown
    // member must neither fail the load nor disturb the members beside it.
    ASSERT_TRUE(settings->loadFromText(R"({
        "db_passphrase": "not ours",
        "game_server": {"scheme": "https", "host": "game.example", "port": 9443},
        "asset_server": {"host": "assets.example"},
        "world_time": {"scheme": "https", "port": 443},
        "ca_file": "certs/ca.pem"
    })",
                                       "test"));
    EXPECT_EQ(settings->getGameServer(), (ServerEndpoint{"https", "game.example", 9443}));
    // Only the host was given, so https and port 8081 remain from the defaults. The world-time
    // entry below is the reverse: its scheme and port change while the loopback host stays.
    EXPECT_EQ(settings->getAssetServer(), (ServerEndpoint{"https", "assets.example", 8081}));
    EXPECT_EQ(settings->getWorldTime(), (ServerEndpoint{"https", "127.0.0.1", 443}));
    EXPECT_EQ(settings->getCaFile(), "certs/ca.pem");
}

struct BadCase {
    const char* name;
    const char* text;
    bool readable;  // the document as a whole is taken
};

TEST_F(ServerSettingsTest, MembersOfTheWrongShapeKeepTheirDefaults) {
    // The first three texts are refused as a whole, so loadFromText returns false. The others are
    // readable JSON with a bad member, so it returns true and the member is dropped. An endpoint
    // is taken whole or not at all: with port -1, the valid host "ok.example" must not be applied
    // either.
    const BadCase cases[] = {
            {"not JSON", "{game_server", false},
            {"not an object", "[1]", false},
            {"invalid UTF-8", "{\"ca_file\":\"\xff\"}", false},
            {"endpoint not an object", R"({"game_server":"https://x"})", true},
            {"scheme unknown", R"({"game_server":{"scheme":"ftp"}})", true},
            {"scheme not a string", R"({"game_server":{"scheme":1}})", true},
            {"port zero", R"({"game_server":{"port":0}})", true},
            {"port too large", R"({"game_server":{"port":65536}})", true},
            {"port as text", R"({"game_server":{"port":"8081"}})", true},
            {"port fraction", R"({"game_server":{"port":80.5}})", true},
            {"host with a path", R"({"game_server":{"host":"evil.example/x"}})", true},
            {"host with credentials", R"({"game_server":{"host":"user@evil.example"}})", true},
            {"host empty", R"({"game_server":{"host":""}})", true},
            {"one bad member spoils its endpoint", R"({"game_server":{"host":"ok.example","port":-1}})", true},
            {"ca file not a string", R"({"ca_file":7})", true},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the defaults, so a value let through by one case cannot show up as
        // the failure of the next.
        settings->reset();
        EXPECT_EQ(settings->loadFromText(c.text, "test"), c.readable);
        EXPECT_EQ(settings->getGameServer(), ServerSettings::defaultGameServer());
        EXPECT_EQ(settings->getCaFile(), ServerSettings::defaultCaFile());
    }
    // A bracketed IPv6 address is a host.
    EXPECT_TRUE(settings->loadFromText(R"({"game_server":{"host":"[::1]"}})", "test"));
    // Scheme and port were not in the text and come from the defaults. The brackets stay in the
    // URL, where they keep the colons of the address apart from the one before the port.
    EXPECT_EQ(settings->getGameServer().url("/"), "https://[::1]:8081/");
}

TEST_F(ServerSettingsTest, MissingFileIsRefusedAndChangesNothing) {
    EXPECT_FALSE(settings->loadFromFile("/nonexistent/settings.json"));
    EXPECT_EQ(settings->getWorldTime(), ServerSettings::defaultWorldTime());
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/pigfarm-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string file = std::string(pattern) + "/settings.json";
    // The stream is a temporary that is destroyed at the end of the statement, so the text is
    // flushed and the file closed before loadFromFile opens it.
    std::ofstream(file) << R"({"world_time":{"host":"time.example","port":80}})";
    EXPECT_TRUE(settings->loadFromFile(file));
    EXPECT_EQ(settings->getWorldTime(), (ServerEndpoint{"http", "time.example", 80}));
    std::filesystem::remove_all(pattern);
}

}  // namespace
