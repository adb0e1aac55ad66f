// Whole headless runs of the program against the dev server program, both on loopback: the
// first start of a fresh install signs up and enters the farm, a later start keeps its id,
// and a start without network uses the settings an earlier start saved.
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <signal.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/netgame/NetFixture.h"
#include "tests/support/ChildProcess.h"

namespace nettest {
namespace {

const std::string kBinaryDir = PIGFARM_BINARY_DIR;

using testsupport::ChildProcess;

// Runs a program to its end; its exit status and output.
int run(const std::vector<std::string>& args, std::string& output) {
    testsupport::ProgramRun run = testsupport::runProgram(args);
    output = run.output;
    return run.status;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/pigfarm-netgame-run-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        caFile();  // the certificate exists before the server starts
        server = ChildProcess::start(
                {kBinaryDir + "/pigfarm-devserver", "--port", "0", "--http-port", "0", "--db", dir + "/records.db"});
        ASSERT_TRUE(server.started());
        const std::string line = server.readLine();
        std::smatch ports;
        ASSERT_TRUE(
                std::regex_search(line, ports, std::regex(R"(https://127\.0\.0\.1:(\d+).*http://127\.0\.0\.1:(\d+))")))
                << line;
        httpsPort = std::stoi(ports[1]);
        httpPort = std::stoi(ports[2]);
    }
    void TearDown() override {
        server.signal(SIGTERM);
        server.wait();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // A settings file that points the game at ports of our choice.
    std::string settings(int game, int assets, int worldTime) const {
        const std::string path = dir + "/settings-" + std::to_string(game) + ".json";
        std::ofstream(path) << "{\"game_server\":{\"scheme\":\"https\",\"host\":\"127.0.0.1\",\"port\":" << game
                            << "},\"asset_server\":{\"port\":" << assets << "},\"world_time\":{\"port\":" << worldTime
                            << "},\"ca_file\":\"" << caFile() << "\"}";
        return path;
    }
    // One headless run (`extra` options added); the state it left, as a JSON document, and its
    // output in `output`.
    void play(const std::string& settingsFile, rapidjson::Document& state, int frames = 180,
              const std::vector<std::string>& extra = {}, std::string* output = nullptr) {
        const std::string stateFile = dir + "/state.json";
        std::filesystem::remove(stateFile);
        std::vector<std::string> args = {
                kBinaryDir + "/pigfarm", "--headless", "--frames",   std::to_string(frames), "--data-dir",
                dir + "/data",           "--settings", settingsFile, "--state-json",         stateFile};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string ownOutput;
        if (!output) output = &ownOutput;
        const int status = run(args, *output);
        ASSERT_EQ(status, 0) << *output;
        const std::string text = fileText(stateFile);
        state.Parse(text.c_str());
        ASSERT_TRUE(state.IsObject()) << text;
    }
    std::string storedUserId() const {
        std::string output;
        run({kBinaryDir + "/pigfarm-save", "--data-dir", dir + "/data", "get", "string", "login_user_id"}, output);
        while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
        return output;
    }
    std::string records() const {
        httplib::Client client("127.0.0.1", httpPort);
        auto answer = client.Get("/devserver/records");
        return answer ? answer->body : std::string();
    }

    std::string dir;
    ChildProcess server;
    int httpsPort = 0;
    int httpPort = 0;
};

TEST_F(ProgramTest, FreshInstallSignsUpAndEntersTheFarm) {
    rapidjson::Document state;
    play(settings(httpsPort, httpsPort, httpPort), state);
    ASSERT_TRUE(state.HasMember("scene"));
    EXPECT_STREQ(state["scene"].GetString(), "main");
    const std::string userId = storedUserId();
    EXPECT_FALSE(userId.empty());
    EXPECT_EQ(userId.find("no player data"), std::string::npos) << userId;
    EXPECT_EQ(records(), R"({"signup":1,"log":0})");
    EXPECT_TRUE(std::filesystem::exists(dir + "/data/init.json"));

    // A later start keeps the id and signs up no more.
    play(settings(httpsPort, httpsPort, httpPort), state);
    EXPECT_STREQ(state["scene"].GetString(), "main");
    EXPECT_EQ(storedUserId(), userId);
    EXPECT_EQ(records(), R"({"signup":1,"log":0})");

    // Without any network, the settings saved by the first start carry the game.
    const int nowhere = closedPort();
    play(settings(nowhere, nowhere, nowhere), state);
    EXPECT_STREQ(state["scene"].GetString(), "main");
}

TEST_F(ProgramTest, FirstStartWithoutNetworkStaysOnTheSplashAndSaysWhy) {
    const int nowhere = closedPort();
    rapidjson::Document state;
    std::string output;
    play(settings(nowhere, nowhere, nowhere), state, 180, {}, &output);
    EXPECT_STREQ(state["scene"].GetString(), "splash");
    EXPECT_FALSE(std::filesystem::exists(dir + "/data/init.json"));
    EXPECT_NE(output.find("pigfarm: the run ended at the splash after 180 frames: no settings yet (no readable "
                          "init.json in " +
                          dir + "/data/) and none came from the asset server (https://127.0.0.1:" +
                          std::to_string(nowhere) + "/lumo/master/check.json"),
              std::string::npos)
            << output;
}

TEST_F(ProgramTest, ADeviceClockOffTheWorldTimeStopsAtTheSplashAndSaysByHowMuch) {
    // The settings are saved, so only the clock check holds the splash.
    std::filesystem::create_directories(dir + "/data");
    std::ofstream(dir + "/data/init.json") << "{}";
    // A day behind the world time (the dev server's clock is the machine's).
    const long long dayBehind = static_cast<long long>(::time(nullptr)) - 86400;
    char clock[32];
    const std::time_t when = static_cast<std::time_t>(dayBehind);
    std::strftime(clock, sizeof clock, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&when));
    rapidjson::Document state;
    std::string output;
    play(settings(httpsPort, httpsPort, httpPort), state, 180, {"--clock", clock}, &output);
    EXPECT_STREQ(state["scene"].GetString(), "splash");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(output, found,
                                  std::regex(R"(pigfarm: the run ended at the splash after 180 frames: the device )"
                                             R"(clock differs from the world time \(http://127\.0\.0\.1:)" +
                                             std::to_string(httpPort) + R"(/api/ip\) by (-?\d+) seconds)")))
            << output;
    // The run's frames and the time the start took move the device clock by a few seconds.
    EXPECT_NEAR(std::stod(found[1]), -86400.0, 60.0) << output;
}

}  // namespace
}  // namespace nettest
