// The mating screen, the album and the album's pig popup as the player sees them, in
// Japanese and in English: the desktop program runs headless on a finished farm, a script
// opens the screen (and taps a found kind), and the screenshot is kept in the build
// folder's look/ (kouhai_ja.png, zukolo_en.png, popuppig_ja.png, ...) for anyone to look at.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "tests/look/LookShot.h"
#include "tests/look/Screenshot.h"

namespace looktest {
namespace {

// The tab window opened all the way, in farm units: the list below the header.
constexpr FarmRect kWindow{40, 140, 560, 500};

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

std::unique_ptr<LookShot> shoot(const Plan& plan, const std::string& language) {
    LookRun run;
    run.save = {{"int", "tutorial", "2"},
                {"string", "login_user_id", "album-look"},
                {"bool", "pig_history_1", "true"},
                {"bool", "pig_history_5", "true"}};
    run.script = plan.script;
    run.options = {"--seed", "1", "--frames", "260", "--clock", "2026-01-05T10:00:00", "--lang", language};
    run.keptAs = std::string(plan.name) + "_" + language + ".png";
    return LookShot::take(run);
}

class AlbumLook : public ::testing::TestWithParam<std::tuple<Plan, const char*>> {};

TEST_P(AlbumLook, TheScreenIsShownOverTheFarm) {
    const Plan& plan = std::get<0>(GetParam());
    const std::string language = std::get<1>(GetParam());
    std::unique_ptr<LookShot> shot = shoot(plan, language);
    ASSERT_EQ(shot->status, 0) << shot->output;
    ASSERT_TRUE(shot->picture && shot->picture->ok()) << shot->output;
    EXPECT_GT(shot->picture->distinctColours(), 2000);
    ASSERT_TRUE(shot->state.IsObject() && shot->state.HasMember("popups")) << shot->output;
    const auto& popups = shot->state["popups"];
    if (std::string(plan.name) == "popuppig") {
        ASSERT_EQ(popups.Size(), 1u) << shot->output;
        EXPECT_STREQ(popups[0].GetString(), "PopupPig");
    } else {
        EXPECT_EQ(popups.Size(), 0u);
        // The window's cards are light, not the green pasture behind them.
        const MeanColour window = shot->picture->mean(kWindow);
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
