// The mating screen, the album and the album's pig popup as the player sees them, in
// Japanese and in English: the desktop program runs headless on a finished farm, a script
// opens the screen (and taps a found kind), and the screenshot is kept in the build
// folder's look/ (kouhai_ja.png, zukolo_en.png, popuppig_ja.png, ...) for anyone to look at.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "tests/look/Screenshot.h"

namespace looktest {
namespace {

const std::string kBinaryDir = PIGFARM_BINARY_DIR;
const std::string kOutputDir = PIGFARM_LOOK_OUTPUT_DIR;

// The tab window opened all the way, in farm units: the list below the header.
constexpr FarmRect kWindow{40, 140, 560, 500};

int run(const std::string& command, std::string& output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Plan {
    const char* name;    // the picture's name before the language
    const char* script;  // the script's lines; taps in design units of the screen
};
// The menu bar lies 100 units above the screen's bottom: "kouhai" at x 320, "zukolo" at 447.
// In the album, the second slot of the first row holds kind 1, found on this farm.
const Plan kPlans[] = {
        {"kouhai", "120 tap 320 134\n"},
        {"zukolo", "120 tap 447 134\n"},
        {"popuppig", "120 tap 447 134\n180 tap 196 646\n"},
};

// Test names and failure messages show a plan by its name.
void PrintTo(const Plan& plan, std::ostream* out) { *out << plan.name; }

struct Shot {
    int status = -1;
    std::string output;
    rapidjson::Document state;
    std::unique_ptr<Screenshot> picture;
};

Shot shoot(const Plan& plan, const std::string& language) {
    Shot shot;
    char pattern[] = "/tmp/pigfarm-albumlook-XXXXXX";
    if (!mkdtemp(pattern)) return shot;
    const std::string dir = pattern;
    const std::string data = dir + "/data";
    std::filesystem::create_directories(data);
    std::ofstream(data + "/init.json") << "{}";
    // No server answers: the clock check and the sign-up give up at once.
    std::ofstream(dir + "/offline.json") << R"({"game_server": {"scheme": "https", "host": "127.0.0.1", "port": 1},)"
                                         << R"( "world_time": {"scheme": "http", "host": "127.0.0.1", "port": 1}})";
    std::ofstream(dir + "/script.txt") << plan.script;
    const std::string save = kBinaryDir + "/pigfarm-save --data-dir " + data + " set ";
    for (const std::string& edit : {save + "int tutorial 2", save + "string login_user_id album-look",
                                    save + "bool pig_history_1 true", save + "bool pig_history_5 true"}) {
        if (run(edit, shot.output) != 0) return shot;
    }
    const std::string png = dir + "/shot.png";
    shot.status =
            run(kBinaryDir + "/pigfarm --headless --seed 1 --frames 260 --clock 2026-01-05T10:00:00" + " --lang " +
                        language + " --data-dir " + data + " --settings " + dir + "/offline.json --script " + dir +
                        "/script.txt --screenshot " + png + " --state-json " + dir + "/state.json",
                shot.output);
    shot.state.Parse(fileText(dir + "/state.json").c_str());
    shot.picture = std::make_unique<Screenshot>(png);
    std::error_code ignored;
    std::filesystem::create_directories(kOutputDir, ignored);
    const std::string kept = kOutputDir + "/" + plan.name + "_" + language + ".png";
    const std::string partial = kept + "." + std::filesystem::path(dir).filename().string();
    if (std::filesystem::copy_file(png, partial, std::filesystem::copy_options::overwrite_existing, ignored))
        std::filesystem::rename(partial, kept, ignored);
    std::filesystem::remove_all(dir, ignored);
    return shot;
}

class AlbumLook : public ::testing::TestWithParam<std::tuple<Plan, const char*>> {};

TEST_P(AlbumLook, TheScreenIsShownOverTheFarm) {
    const Plan& plan = std::get<0>(GetParam());
    const std::string language = std::get<1>(GetParam());
    Shot shot = shoot(plan, language);
    ASSERT_EQ(shot.status, 0) << shot.output;
    ASSERT_TRUE(shot.picture && shot.picture->ok()) << shot.output;
    EXPECT_GT(shot.picture->distinctColours(), 2000);
    ASSERT_TRUE(shot.state.IsObject() && shot.state.HasMember("popups")) << shot.output;
    const auto& popups = shot.state["popups"];
    if (std::string(plan.name) == "popuppig") {
        ASSERT_EQ(popups.Size(), 1u) << shot.output;
        EXPECT_STREQ(popups[0].GetString(), "PopupPig");
    } else {
        EXPECT_EQ(popups.Size(), 0u);
        // The window's cards are light, not the green pasture behind them.
        const MeanColour window = shot.picture->mean(kWindow);
        EXPECT_GT(window.brightness(), 170.0) << plan.name;
        EXPECT_LT(window.g, window.r + 10) << plan.name << ": the pasture shows through";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, AlbumLook,
                         ::testing::Combine(::testing::ValuesIn(kPlans), ::testing::Values("ja", "en")),
                         [](const ::testing::TestParamInfo<std::tuple<Plan, const char*>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                         });

}  // namespace
}  // namespace looktest
