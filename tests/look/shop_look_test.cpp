// The shop screen and its purchase popups as the player sees them, in Japanese and English:
// the program runs headless on a finished farm with a few feeds and a house rank bought,
// taps the menu's shop button (and a rank) from a script and writes a screenshot. The PNGs
// stay in the build folder's look/ (shop_ja.png, shop_en.png, popup_pighouse_ja.png,
// popup_shop_en.png, popup_doghouse_en.png) for anyone to look at.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/look/Screenshot.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ClosedPort.h"

namespace looktest {
namespace {

const std::string kBinaryDir = PIGFARM_BINARY_DIR;
const std::string kOutputDir = PIGFARM_LOOK_OUTPUT_DIR;
const char* const kUserId = "5c1d2a4e-0000-4000-8000-00000000a002";

// The title ribbon of the pig-house section, left of its title, with the shop open at the top.
constexpr FarmRect kHouseRibbon{40, 638, 170, 16};
// The middle of the dialog panel of an open popup.
constexpr FarmRect kDialog{120, 560, 400, 20};

// Script lines, in the program's screen units (the farm sits 100 above the screen's bottom).
const char* const kOpenShop = "200 tap 193 134\n";
const char* const kScrollToFeeds = "220 drag 320 600 320 1000\n";

struct ShopShot {
    int status = -1;
    std::string output;
    rapidjson::Document state;
    std::unique_ptr<Screenshot> picture;
};

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a command line; its exit status, with its output (standard error merged) added to
// `output`.
int runCommand(const std::string& command, std::string& output) {
    testsupport::ProgramRun run = testsupport::runShell(command);
    output += run.output;
    return run.status;
}

// One run: the save (tutorial over, 60000 coins, grain at rank 1 with 19 units, seaweed
// with 5, the pig house at rank 1), the script, 400 frames, the screenshot kept as `name`.
std::unique_ptr<ShopShot> shoot(const std::string& name, const std::string& lang, const std::string& script) {
    auto shot = std::make_unique<ShopShot>();
    char pattern[] = "/tmp/pigfarm-shoplook-XXXXXX";
    if (!mkdtemp(pattern)) return shot;
    const std::string dir = pattern;
    const std::string data = dir + "/data";
    std::filesystem::create_directories(data);
    std::ofstream(data + "/init.json") << "{}";
    // Every server on a port held closed: the splash goes on from the saved settings alone.
    const testsupport::ClosedPort closed;
    closed.writeSettings(dir + "/settings.json");
    std::ofstream(dir + "/script.txt") << script;
    const std::string save = kBinaryDir + "/pigfarm-save --data-dir " + data + " set ";
    const std::vector<std::string> edits = {"int tutorial 2",         "string login_user_id " + std::string(kUserId),
                                            "string coin_true 60000", "int num_0 19",
                                            "int rank_0 1",           "int num_1 5",
                                            "int pig_house 1"};
    for (const std::string& edit : edits) {
        if (runCommand(save + edit, shot->output) != 0) return shot;
    }
    const std::string png = dir + "/" + name + ".png";
    const std::string stateFile = dir + "/state.json";
    shot->status = runCommand(kBinaryDir + "/pigfarm --headless --seed 1 --frames 400 --lang " + lang + " --settings " +
                                      dir + "/settings.json --data-dir " + data + " --script " + dir +
                                      "/script.txt --screenshot " + png + " --state-json " + stateFile,
                              shot->output);
    shot->state.Parse(fileText(stateFile).c_str());
    shot->picture = std::make_unique<Screenshot>(png);
    std::error_code ignored;
    std::filesystem::create_directories(kOutputDir, ignored);
    const std::string kept = kOutputDir + "/" + name + ".png";
    const std::string partial = kept + "." + std::filesystem::path(dir).filename().string();
    if (std::filesystem::copy_file(png, partial, std::filesystem::copy_options::overwrite_existing, ignored))
        std::filesystem::rename(partial, kept, ignored);
    std::filesystem::remove_all(dir, ignored);
    return shot;
}

// The class names of the popups open at the end of the run.
std::vector<std::string> popupsOf(const ShopShot& shot) {
    std::vector<std::string> names;
    if (!shot.state.IsObject() || !shot.state.HasMember("popups") || !shot.state["popups"].IsArray()) return names;
    for (const auto& name : shot.state["popups"].GetArray())
        if (name.IsString()) names.push_back(name.GetString());
    return names;
}

struct Plan {
    const char* name;
    const char* lang;
    std::string script;
    std::vector<std::string> popups;
};

class ShopLook : public ::testing::TestWithParam<Plan> {};

TEST_P(ShopLook, TheShopAndItsPopupsShow) {
    const Plan& plan = GetParam();
    std::unique_ptr<ShopShot> shot = shoot(plan.name, plan.lang, plan.script);
    ASSERT_EQ(shot->status, 0) << shot->output;
    ASSERT_TRUE(shot->picture && shot->picture->ok()) << plan.name << ".png was not written";
    EXPECT_GT(shot->picture->distinctColours(), 2000);
    EXPECT_EQ(popupsOf(*shot), plan.popups) << shot->output;
    EXPECT_EQ(shot->output.find("could not be loaded"), std::string::npos) << shot->output;
    EXPECT_EQ(shot->output.find("no picture"), std::string::npos) << shot->output;
    if (plan.popups.empty()) {
        // The shop is open at its top: the pig house's orange ribbon shows.
        const MeanColour ribbon = shot->picture->mean(kHouseRibbon);
        EXPECT_GT(ribbon.r, ribbon.g + 40) << ribbon.r << " " << ribbon.g << " " << ribbon.b;
        EXPECT_GT(ribbon.g, ribbon.b + 40);
    } else {
        // A light dialog over the shop.
        EXPECT_GT(shot->picture->mean(kDialog).brightness(), 180.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
        Screens, ShopLook,
        ::testing::Values(
                Plan{"shop_ja", "ja", kOpenShop, {}}, Plan{"shop_en", "en", kOpenShop, {}},
                // The pig house's next rank (rank 2).
                Plan{"popup_pighouse_ja", "ja", std::string(kOpenShop) + "300 tap 259 680\n", {"PopupPighouse"}},
                // The dog house's next rank (rank 1).
                Plan{"popup_doghouse_en", "en", std::string(kOpenShop) + "300 tap 158 420\n", {"PopupDoghouse"}},
                // Grain's rank 2, locked (19 of 20 units).
                Plan{"popup_shop_en",
                     "en",
                     std::string(kOpenShop) + kScrollToFeeds + "300 tap 397 526\n",
                     {"PopupShop"}}),
        [](const ::testing::TestParamInfo<Plan>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace looktest
