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

#include "apps/desktop/DesktopHost.h"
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

// The bot plays the very first start (splash, clock check, settings download, sign-up, the
// tutorial) and two game hours beyond; a later start shows what the first one left.
TEST_F(ProgramTest, TwoGameHoursOfTheBotFromTheVeryFirstStart) {
    const std::string online = settings(httpsPort, httpsPort, httpPort);
    const std::vector<std::string> bot = {"--autoplay", "--seed", "3"};
    rapidjson::Document state;
    // The first ten game minutes end the tutorial.
    std::vector<std::string> first = bot;
    first.insert(first.end(), {"--report", dir + "/first.csv"});
    play(online, state, 36000, first);
    ASSERT_STREQ(state["scene"].GetString(), "main");
    EXPECT_EQ(state["tutorial"].GetInt(), 2);
    EXPECT_EQ(records(), R"({"signup":1,"log":0})");

    // The rest of the two hours on the same farm.
    std::vector<std::string> rest = bot;
    rest.insert(rest.end(), {"--report", dir + "/rest.csv"});
    play(online, state, 2 * 3600 * 60 - 36000, rest);
    int kinds = 0;
    for (const auto& found : state["pig_history"].GetArray()) kinds += found.GetBool() ? 1 : 0;
    EXPECT_GE(kinds, 8);
    int feedKinds = 0, ranks = 0;
    for (const auto& units : state["esa_num"].GetArray()) feedKinds += units.GetInt() > 0 ? 1 : 0;
    for (const auto& rank : state["esa_rank"].GetArray()) ranks += rank.GetInt();
    EXPECT_GE(feedKinds, 3);
    EXPECT_GE(ranks, 1);
    EXPECT_GT(state["enemy_count"].GetInt(), 0);
    // Money never negative, minute by minute.
    for (const std::string& report : {dir + "/first.csv", dir + "/rest.csv"}) {
        std::istringstream rows(fileText(report));
        std::string row;
        std::getline(rows, row);  // the header
        int minutes = 0;
        while (std::getline(rows, row)) {
            std::istringstream fields(row);
            std::string minute, hours, coin;
            std::getline(fields, minute, ',');
            std::getline(fields, hours, ',');
            std::getline(fields, coin, ',');
            EXPECT_NE(coin.rfind('-', 0), 0u) << report << ": " << row;
            ++minutes;
        }
        EXPECT_GT(minutes, 5) << report;
    }

    // A later start without the bot shows the same coins, kinds and ranks.
    const std::string coin = state["coin"].GetString();
    rapidjson::Document again;
    play(online, again, 600);
    ASSERT_STREQ(again["scene"].GetString(), "main");
    EXPECT_EQ(std::string(again["coin"].GetString()), coin);
    EXPECT_TRUE(again["pig_history"] == state["pig_history"]);
    EXPECT_TRUE(again["esa_rank"] == state["esa_rank"]);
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

// ---------------------------------------------------------------------------------------------
// Hostile input: settings files, legacy stored values and saves a tester prepared
// ---------------------------------------------------------------------------------------------

// Whether `text` holds `part` exactly `times` times.
int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST_F(ProgramTest, SettingsFileThatCannotBeReadIsAUsageError) {
    std::filesystem::create_directories(dir + "/a-directory");
    const struct {
        const char* name;
        std::string path;
        const char* reason;
    } cases[] = {
            {"directory", dir + "/a-directory", "Is a directory"},
            {"missing", dir + "/missing.json", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string output;
        EXPECT_EQ(run({kBinaryDir + "/pigfarm", "--headless", "--frames", "1", "--data-dir", dir + "/data",
                       "--settings", c.path},
                      output),
                  2);
        EXPECT_EQ(output, "pigfarm: settings file \"" + c.path + "\" cannot be read: " + c.reason + "\n");
        EXPECT_EQ(
                run({kBinaryDir + "/pigfarm-save", "--data-dir", dir + "/data", "--settings", c.path, "dump"}, output),
                2);
        EXPECT_EQ(output, "pigfarm-save: settings file \"" + c.path + "\" cannot be read: " + c.reason + "\n");
    }
}

TEST_F(ProgramTest, DeeplyNestedDocumentsAreUnreadableAndNeverFatal) {
    const std::string deep(1000000, '[');
    // A settings file: refused by both programs with a log line, no crash.
    const std::string deepSettings = dir + "/deep.json";
    std::ofstream(deepSettings) << deep;
    std::string output;
    EXPECT_EQ(run({kBinaryDir + "/pigfarm", "--headless", "--frames", "1", "--data-dir", dir + "/data", "--settings",
                   deepSettings},
                  output),
              1)
            << output;
    EXPECT_NE(output.find("nested deeper than 100 levels"), std::string::npos) << output;
    EXPECT_EQ(run({kBinaryDir + "/pigfarm-save", "--data-dir", dir + "/data", "--settings", deepSettings, "set", "int",
                   "a", "1"},
                  output),
              1)
            << output;

    // A legacy stored value of an older installation: the migration skips it, once, and the
    // game plays; its other documents still move over.
    std::error_code ignored;
    std::filesystem::remove_all(dir + "/data", ignored);
    std::filesystem::create_directories(dir + "/data");
    std::ofstream(dir + "/data/UserDefault.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><userDefaultRoot><int_json>" << deep
            << "</int_json><string_json>{\"kouhai_time\":\"2026-01-01\"}</string_json></userDefaultRoot>";
    rapidjson::Document state;
    play(settings(httpsPort, httpsPort, httpPort), state);
    EXPECT_STREQ(state["scene"].GetString(), "main");
    const std::string gameLog = fileText(dir + "/data/" + desktop::DesktopHost::kGameLogFile);
    EXPECT_EQ(occurrences(gameLog, "int_json is nested deeper than 100 levels; skipped"), 1) << gameLog;
    run({kBinaryDir + "/pigfarm-save", "--data-dir", dir + "/data", "get", "string", "kouhai_time"}, output);
    EXPECT_EQ(output, "2026-01-01\n");

    // A saved settings document that deep, with no network to replace it: the splash asks
    // for a retry instead of crashing.
    std::ofstream(dir + "/data/init.json", std::ios::trunc) << deep;
    const int nowhere = closedPort();
    play(settings(nowhere, nowhere, nowhere), state);
    EXPECT_STREQ(state["scene"].GetString(), "splash");
    EXPECT_NE(fileText(dir + "/data/" + desktop::DesktopHost::kGameLogFile).find("nested deeper than 100 levels"),
              std::string::npos);
}

TEST_F(ProgramTest, StoredNumbersOutsideTheirRangeAreClampedAndLogged) {
    const struct {
        const char* key;
        const char* stored;
        long low, high;  // what the file may hold after the run: the bot may buy or meet enemies
    } cases[] = {
            {"num_0", "2147483647", 1000, 1000},
            {"rank_0", "2147483647", 3, 3},
            {"num_3", "-4", 0, 1000},
            {"rank_3", "-1", 0, 3},
            {"tutorial", "2147483647", 2, 2},
            {"pig_house", "99", 5, 5},
            {"dog_house", "-3", 0, 4},
            {"dog_count", "2147483647", 0, 10},
            {"enemy_count", "-8", 0, 100},
    };
    std::string output;
    for (const auto& c : cases)
        ASSERT_EQ(
                run({kBinaryDir + "/pigfarm-save", "--data-dir", dir + "/data", "set", "int", c.key, c.stored}, output),
                0)
                << output;
    ASSERT_EQ(run({kBinaryDir + "/pigfarm-save", "--data-dir", dir + "/data", "set", "string", "stock_coin_true", "-5"},
                  output),
              0);
    // The bot plays: it looks up what the next feed rank needs, buys and ships.
    const std::string stateFile = dir + "/state.json";
    ASSERT_EQ(run({kBinaryDir + "/pigfarm", "--headless", "--autoplay", "--frames", "900", "--data-dir", dir + "/data",
                   "--settings", settings(httpsPort, httpsPort, httpPort), "--state-json", stateFile},
                  output),
              0)
            << output;
    rapidjson::Document state;
    state.Parse(fileText(stateFile).c_str());
    ASSERT_TRUE(state.IsObject());
    EXPECT_STREQ(state["scene"].GetString(), "main");
    EXPECT_EQ(state["tutorial"].GetInt(), 2);
    const std::string gameLog = fileText(dir + "/data/" + desktop::DesktopHost::kGameLogFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(occurrences(gameLog, std::string("stored ") + c.key + " = " + c.stored + " lies outside"), 1)
                << gameLog;
        run({kBinaryDir + "/pigfarm-save", "--data-dir", dir + "/data", "get", "int", c.key}, output);
        const long after = std::stol(output);
        EXPECT_GE(after, c.low);
        EXPECT_LE(after, c.high);
    }
    // Negative money is kept aside, not lost, and the farm starts from nothing.
    run({kBinaryDir + "/pigfarm-save", "--data-dir", dir + "/data", "get", "string", "stock_coin_true_unreadable"},
        output);
    EXPECT_EQ(output, "-5\n");
    EXPECT_EQ(occurrences(gameLog, "stock_coin_true is negative"), 1);
}

TEST_F(ProgramTest, HugeStoredCoinPlaysAndIsKept) {
    const std::string coin(100000, '9');
    std::string output;
    ASSERT_EQ(run({kBinaryDir + "/pigfarm-save", "--data-dir", dir + "/data", "set", "string", "coin_true", coin},
                  output),
              0);
    rapidjson::Document state;
    play(settings(httpsPort, httpsPort, httpPort), state, 600);
    EXPECT_STREQ(state["scene"].GetString(), "main");
    EXPECT_EQ(std::string(state["coin"].GetString()).size(), coin.size());
    run({kBinaryDir + "/pigfarm-save", "--data-dir", dir + "/data", "get", "string", "coin_true"}, output);
    EXPECT_EQ(output, coin + "\n");
}

}  // namespace
}  // namespace nettest
