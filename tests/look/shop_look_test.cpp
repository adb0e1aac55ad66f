// The shop screen and its purchase popups as the player sees them, in Japanese and English:
// the program runs headless on a finished farm with a few feeds and a house rank bought,
// taps the menu's shop button (and a rank) from a script and writes a screenshot. The PNGs
// stay in the build folder's look/ (shop_ja.png, shop_en.png, popup_pighouse_ja.png,
// popup_shop_en.png, popup_doghouse_en.png) for anyone to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/look/LookShot.h"
#include "tests/look/Screenshot.h"

namespace looktest {
namespace {

const char* const kUserId = "5c1d2a4e-0000-4000-8000-00000000a002";

// The title ribbon of the pig-house section, left of its title, with the shop open at the top.
constexpr FarmRect kHouseRibbon{40, 638, 170, 16};
// The middle of the dialog panel of an open popup.
constexpr FarmRect kDialog{120, 560, 400, 20};

// Script lines, in the program's screen units (the farm sits 100 above the screen's bottom).
const char* const kOpenShop = "200 tap 193 134\n";
const char* const kScrollToFeeds = "220 drag 320 600 320 1000\n";

// One run: the save (tutorial over, 60000 coins, grain at rank 1 with 19 units, seaweed
// with 5, the pig house at rank 1), the script, 400 frames, the screenshot kept as `name`.
std::unique_ptr<LookShot> shoot(const std::string& name, const std::string& lang, const std::string& script) {
    LookRun run;
    run.save = {{"int", "tutorial", "2"},         {"string", "login_user_id", kUserId},
                {"string", "coin_true", "60000"}, {"int", "num_0", "19"},
                {"int", "rank_0", "1"},           {"int", "num_1", "5"},
                {"int", "pig_house", "1"}};
    run.script = script;
    run.options = {"--seed", "1", "--frames", "400", "--lang", lang};
    run.keptAs = name + ".png";
    return LookShot::take(run);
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
    std::unique_ptr<LookShot> shot = shoot(plan.name, plan.lang, plan.script);
    ASSERT_EQ(shot->status, 0) << shot->output;
    ASSERT_TRUE(shot->picture && shot->picture->ok()) << plan.name << ".png was not written";
    EXPECT_GT(shot->picture->distinctColours(), 2000);
    EXPECT_EQ(shot->popups(), plan.popups) << shot->output;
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
