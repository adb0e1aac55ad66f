// The built program from a fresh save: a scripted player goes through the whole tutorial,
// buying the first feed in the menu's feed window, and the farm produces on its own.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/ClosedPort.h"

namespace menutest {
namespace {

class TutorialRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/pigfarm-menurun-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs a command, its standard error merged into the output; the exit status.
    static int run(const std::string& command, std::string& output) {
        testsupport::ProgramRun run = testsupport::runShell(command);
        output += run.output;
        return run.status;
    }
    void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    std::string dir;
};

TEST_F(TutorialRunTest, AScriptedPlayerFinishesTheTutorialAndProductionRuns) {
    // A data folder holding the settings document an earlier start saved and a player who
    // signed up before, so the run needs no server; every server points at a closed port.
    const std::string data = dir + "/data";
    std::filesystem::create_directories(data);
    write(data + "/init.json", "{}");
    const testsupport::ClosedPort closed;
    const std::string settings = closed.writeSettings(dir + "/offline.json");
    std::string output;
    ASSERT_EQ(
            run(std::string(PIGFARM_SAVE_BINARY) + " --data-dir " + data + " set string login_user_id scripted-player",
                output),
            0)
            << output;

    const std::string state = dir + "/state.json";
    output.clear();
    const int status =
            run(std::string(PIGFARM_BINARY) + " --headless --frames 2400 --seed 3 --clock 2026-01-05T10:00:00" +
                        " --data-dir " + data + " --settings " + settings + " --script " + MENU_FIXTURES +
                        "/tutorial_to_production.txt --state-json " + state,
                output);
    ASSERT_EQ(status, 0) << output;

    std::ifstream in(state);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    ASSERT_TRUE(!doc.HasParseError() && doc.IsObject()) << output;
    EXPECT_STREQ(doc["scene"].GetString(), "main");
    EXPECT_EQ(doc["tutorial"].GetInt(), 2);
    EXPECT_EQ(doc["esa_num"][0].GetInt(), 1);
    // 1 + the first feed's unit (ceil 1.03 = 2).
    ASSERT_TRUE(doc["mps"].IsString());
    EXPECT_GT(std::stoll(doc["mps"].GetString()), 1);
    // Both bonuses paid, the feed bought: 1000 + 2000 - 273 and what the shipped pigs earned.
    EXPECT_GE(std::stoll(doc["coin"].GetString()), 1000 + 2000 - 273);
    // The pig house releases pigs by itself now.
    EXPECT_GT(doc["pigs"].GetInt(), 0);
    EXPECT_EQ(output.find("script "), std::string::npos) << "the script has lines that do not parse";
}

}  // namespace
}  // namespace menutest
