// Long headless runs of the built program on a finished-tutorial save: the autoplay bot over game
// hours (money never negative, pigs, pending nodes, action targets, scene nodes and listeners
// bounded, the same run from the same seed), and a farm left alone for an hour (pigs reach the pork
// house, the stock fills, an enemy every two minutes).
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ClosedPort.h"

namespace {

constexpr long long kFramesPerMinute = 3600;
constexpr long long kFramesPerHour = 60 * kFramesPerMinute;

// Caps no healthy run comes near: a two-hour run with five resets peaks near 650 pigs, 3500 scene
// nodes, 1700 action targets and 60 listeners while its production runs to ten digits.
constexpr long long kMaxPigs = 5000;
constexpr long long kMaxNodes = 20000;
constexpr long long kMaxActionTargets = 10000;
constexpr long long kMaxPending = 8;
constexpr long long kMaxListeners = 500;

using Outcome = testsupport::ProgramRun;

// One "autoplay frame=..." line as its key=value pairs (money kept as text).
using Progress = std::map<std::string, std::string>;

long long number(const Progress& line, const std::string& key) {
    auto it = line.find(key);
    return it == line.end() ? -1 : std::stoll(it->second);
}

// The bot's lines of a run: its progress lines (`done` false) or its closing summary.
std::vector<Progress> progressLines(const std::string& output, bool done) {
    const std::string prefix = done ? "autoplay done " : "autoplay frame=";
    std::vector<Progress> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) != 0) continue;
        Progress fields;
        std::istringstream words(line.substr(std::string("autoplay ").size()));
        for (std::string word; words >> word;) {
            size_t eq = word.find('=');
            if (eq != std::string::npos) fields[word.substr(0, eq)] = word.substr(eq + 1);
        }
        lines.push_back(fields);
    }
    return lines;
}

bool isNonNegativeNumber(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class SoakTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "pigfarm-soak-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // The settings document an earlier start saved, so the splash needs no network; every
        // server on a port held closed, so no server that happens to listen can change the run.
        std::ofstream(dir + "/init.json") << "{}";
        closed.writeSettings(dir + "/offline.json");
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static Outcome run(const std::string& command) { return testsupport::runShell(command); }

    // A save whose tutorial is over and whose player has signed up already, in `data`.
    // With `resetOpen` the last feed stands at its top rank, so the status screen offers the reset.
    void finishedTutorialSave(const std::string& data, bool resetOpen = false) {
        std::filesystem::create_directories(data);
        std::filesystem::copy_file(dir + "/init.json", data + "/init.json",
                                   std::filesystem::copy_options::overwrite_existing);
        const std::string save = std::string(PIGFARM_SAVE_BINARY) + " --data-dir " + data + " set ";
        std::vector<std::string> edits = {"int tutorial 2", "string login_user_id soak-player"};
        if (resetOpen) edits.push_back("int rank_10 3");  // the last feed (10) at its top rank (3)
        for (const std::string& edit : edits) {
            Outcome r = run(save + edit);
            ASSERT_EQ(r.status, 0) << edit << ": " << r.output;
        }
    }

    // The game headless from 10:00 local time on the save in `data`.
    Outcome game(const std::string& data, long long frames, unsigned seed, const std::string& extra) {
        return run(std::string(PIGFARM_BINARY) + " --headless --frames " + std::to_string(frames) + " --seed " +
                   std::to_string(seed) + " --clock 2026-01-05T10:00:00 --data-dir " + data + " --settings " + dir +
                   "/offline.json --state-json " + data + "/state.json " + extra);
    }

    static bool readState(const std::string& data, rapidjson::Document& doc) {
        std::ifstream in(data + "/state.json");
        std::stringstream text;
        text << in.rdbuf();
        doc.Parse(text.str().c_str());
        return !doc.HasParseError() && doc.IsObject() && doc.HasMember("scene");
    }

    // What every progress line of a healthy run shows.
    static void expectBounded(const std::vector<Progress>& lines) {
        for (const Progress& line : lines) {
            const std::string at = "at frame " + line.at("frame");
            ASSERT_TRUE(line.count("coin")) << at;
            EXPECT_TRUE(isNonNegativeNumber(line.at("coin"))) << at << ": coin " << line.at("coin");
            EXPECT_LE(number(line, "pigs"), kMaxPigs) << at;
            EXPECT_LE(number(line, "pending"), kMaxPending) << at;
            EXPECT_LE(number(line, "action_targets"), kMaxActionTargets) << at;
            EXPECT_LE(number(line, "nodes"), kMaxNodes) << at;
            EXPECT_LE(number(line, "listeners"), kMaxListeners) << at;
            EXPECT_LE(number(line, "enemies"), 1) << at;
        }
    }

    static void expectFinalState(const rapidjson::Document& doc, long long frames) {
        EXPECT_STREQ(doc["scene"].GetString(), "main");
        EXPECT_TRUE(isNonNegativeNumber(doc["coin"].GetString())) << doc["coin"].GetString();
        EXPECT_TRUE(isNonNegativeNumber(doc["stock"].GetString())) << doc["stock"].GetString();
        EXPECT_EQ(doc["tutorial"].GetInt(), 2);
        EXPECT_GT(doc["frame_all"].GetInt64(), 0);
        EXPECT_LT(doc["frame_all"].GetInt64(), frames);
        EXPECT_LE(doc["pigs"].GetInt64(), kMaxPigs);
    }

    std::string dir;
    testsupport::ClosedPort closed;
};

// ---------------------------------------------------------------------------------------------
// The bot
// ---------------------------------------------------------------------------------------------

// Short enough for the sanitizer build: eight minutes with shipments, purchases, a boost video and
// enemies. The same seed and clock give the same run: a four-minute run of the same farm prints the
// first run's first lines exactly.
TEST_F(SoakTest, EightMinutesOfAutoplayAreBoundedAndReproducible) {
    const long long frames[] = {8 * kFramesPerMinute, 4 * kFramesPerMinute};
    std::vector<std::string> outputs;
    for (long long length : frames) {
        const std::string data = dir + "/run" + std::to_string(outputs.size());
        finishedTutorialSave(data);
        Outcome r = game(data, length, 11, "--autoplay");
        ASSERT_EQ(r.status, 0) << r.output;
        outputs.push_back(r.output);
        rapidjson::Document doc;
        ASSERT_TRUE(readState(data, doc)) << r.output;
        expectFinalState(doc, length);
    }
    const std::vector<Progress> lines = progressLines(outputs[0], false);
    ASSERT_EQ(lines.size(), 7u) << outputs[0];  // minutes 1 to 7; the run ends at minute 8
    expectBounded(lines);
    const std::vector<Progress> shorter = progressLines(outputs[1], false);
    ASSERT_EQ(shorter.size(), 3u) << outputs[1];
    for (size_t i = 0; i < shorter.size(); ++i) EXPECT_EQ(shorter[i], lines[i]) << "minute " << i + 1;

    const std::vector<Progress> done = progressLines(outputs[0], true);
    ASSERT_EQ(done.size(), 1u) << outputs[0];
    EXPECT_GT(number(done[0], "shipments"), 0);
    EXPECT_GT(number(done[0], "purchases"), 0);
    EXPECT_GE(number(done[0], "videos"), 1);
    EXPECT_EQ(number(done[0], "resets"), 0);
    // Production grew from the purchases, and enemies came and went. (Enemies come by the
    // farm's own clock, which stands still while a new kind's popup waits for its answer; a
    // bot that feeds the pigs in front of the dog house finds more kinds and sees fewer.)
    EXPECT_GT(std::stoll(lines.back().at("mps")), 1);
    EXPECT_GE(number(lines.back(), "enemy_count"), 1);

    // The purchases went through the screens a player touches: units of several feeds through
    // the feed rows, and a dog from the dog house's bone shop beside the one the bone video gives.
    rapidjson::Document doc;
    ASSERT_TRUE(readState(dir + "/run0", doc));
    int feedsOwned = 0;
    for (const auto& units : doc["esa_num"].GetArray()) feedsOwned += units.GetInt() > 0 ? 1 : 0;
    EXPECT_GE(feedsOwned, 3);
    EXPECT_GE(doc["dogs"].GetInt64(), 2);
}

// Two game hours from a farm whose status screen offers the reset: the bot resets through it after
// twenty minutes, and the new farms (whose last feed starts over) play on, reset again once they
// reach the last feed's top rank; boosts, dogs, enemies; nothing piles up across the resets and
// money never goes negative.
TEST_F(SoakTest, TwoHoursOfAutoplayWithResetsStayBounded) {
    const long long frames = 2 * kFramesPerHour;
    const std::string data = dir + "/data";
    finishedTutorialSave(data, true);
    Outcome r = game(data, frames, 3, "--autoplay");
    ASSERT_EQ(r.status, 0) << r.output.substr(0, 4000);

    const std::vector<Progress> lines = progressLines(r.output, false);
    ASSERT_EQ(lines.size(), 119u);
    expectBounded(lines);
    // Every farm after a reset runs again: none stays paused past the minute after its reset.
    // A farm paused under a video that is playing is not stuck: the video ends by itself.
    int pausedInARow = 0;
    for (const Progress& line : lines) {
        const bool stuck = number(line, "paused") == 1 && number(line, "movie") == 0;
        pausedInARow = stuck ? pausedInARow + 1 : 0;
        EXPECT_LT(pausedInARow, 2) << "paused at frame " << line.at("frame");
    }
    // A farm's counts follow its production up; the reset brings them down again. What leaks
    // would raise the floor the later farms start from: their lowest stays near the first farm's.
    for (const char* key : {"pigs", "nodes", "action_targets", "listeners"}) {
        long long firstFarm = -1, laterFarms = -1;
        for (const Progress& line : lines) {
            long long& floor = number(line, "around") == 0 ? firstFarm : laterFarms;
            const long long value = number(line, key);
            floor = floor < 0 ? value : std::min(floor, value);
        }
        ASSERT_GE(laterFarms, 0) << "no reset happened";
        EXPECT_LE(laterFarms, 2 * firstFarm + 100) << key;
    }
    const std::vector<Progress> done = progressLines(r.output, true);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_GE(number(done[0], "resets"), 1);
    EXPECT_GT(number(done[0], "shipments"), 50);
    EXPECT_GE(number(done[0], "videos"), 3);
    EXPECT_EQ(number(lines.back(), "around"), number(done[0], "resets"));

    rapidjson::Document doc;
    ASSERT_TRUE(readState(data, doc));
    expectFinalState(doc, frames);
    EXPECT_EQ(doc["around"].GetInt64(), number(done[0], "resets"));
}

// ---------------------------------------------------------------------------------------------
// A farm left alone
// ---------------------------------------------------------------------------------------------

// An hour without a touch: pigs come out, grow and walk into the pork house, the stock fills past
// the truck's thirty seconds of production (nobody ships it, so no coin), and an enemy comes every
// two minutes of the farm's clock.
TEST_F(SoakTest, AnHourLeftAloneShipsPigsIntoTheStockAndMeetsThirtyEnemies) {
    const long long frames = kFramesPerHour;
    const std::string data = dir + "/data";
    finishedTutorialSave(data);
    Outcome r = game(data, frames, 5, "");
    ASSERT_EQ(r.status, 0) << r.output;
    rapidjson::Document doc;
    ASSERT_TRUE(readState(data, doc)) << r.output;
    expectFinalState(doc, frames);
    EXPECT_STREQ(doc["coin"].GetString(), "0");
    EXPECT_STREQ(doc["mps"].GetString(), "1");
    EXPECT_GT(doc["pigs"].GetInt64(), 0);
    EXPECT_GE(std::stoll(doc["stock"].GetString()), 30);
    // The splash takes a few frames of the hour; the farm's clock then brings one enemy per 7200
    // frames unless one is still there at the due frame.
    ASSERT_TRUE(doc.HasMember("enemy_count"));
    EXPECT_GE(doc["enemy_count"].GetInt64(), 27);
    EXPECT_LE(doc["enemy_count"].GetInt64(), 30);
}

}  // namespace
