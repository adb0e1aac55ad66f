// The farm as the player sees it: the desktop program runs headless on a save whose tutorial
// is finished, at a set clock, and writes a screenshot; the tests read the pixels. The PNGs
// stay in the build folder's look/ so anyone can look at them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "tests/look/LookShot.h"
#include "tests/look/Screenshot.h"

namespace looktest {
namespace {

const std::string kContentDir = PIGFARM_CONTENT_DIR;

// The pasture between the menu and the truck's road, and its parts.
constexpr FarmRect kPasture{0, 200, 640, 440};
constexpr FarmRect kPastureRight{220, 200, 420, 440};  // the dog house stands on the left
constexpr FarmRect kSky{0, 1020, 640, 16};             // the strip of sky above the fence
// The danger picture is red towards the screen's edges and clear in the middle.
// The danger picture's warning tape runs across the farm just below the fence (its lower
// tape lies under the bottom menu).
constexpr FarmRect kTopTape{0, 905, 640, 25};

// A signed-up player whose tutorial is over: the farm produces, pigs come, enemies come.
const char* const kUserId = "5c1d2a4e-0000-4000-8000-00000000a001";

// Runs the finished farm at `clock` for `frames`; `name` names the PNG in the build folder.
std::unique_ptr<LookShot> shoot(const std::string& name, const std::string& clock, int frames) {
    LookRun run;
    run.save = {{"int", "tutorial", "2"}, {"string", "login_user_id", kUserId}};
    run.options = {"--seed", "1", "--frames", std::to_string(frames), "--clock", clock};
    run.keptAs = name + ".png";
    return LookShot::take(run);
}

class FarmLook : public ::testing::Test {
protected:
    // Each picture is taken once for all the tests that look at it.
    static const LookShot& shot(const std::string& name) {
        static std::map<std::string, std::unique_ptr<LookShot>> taken;
        static const std::map<std::string, std::pair<std::string, int>> plans = {
                {"farm_day", {"2026-01-05T10:00:00", 900}},
                {"farm_night", {"2026-01-05T22:00:00", 900}},
                // Enemies come every 7200 frames of the farm's step once the tutorial is over.
                {"farm_enemy", {"2026-01-05T10:00:00", 7500}},
        };
        std::unique_ptr<LookShot>& slot = taken[name];
        if (!slot) slot = shoot(name, plans.at(name).first, plans.at(name).second);
        return *slot;
    }
    // The shot, checked to be a finished farm's screen.
    static const LookShot& farm(const std::string& name) {
        const LookShot& s = shot(name);
        EXPECT_EQ(s.status, 0) << s.output;
        EXPECT_TRUE(s.state.IsObject() && s.state.HasMember("scene")) << s.output;
        if (s.state.IsObject() && s.state.HasMember("scene")) {
            EXPECT_STREQ(s.state["scene"].GetString(), "main");
            EXPECT_EQ(s.state["tutorial"].GetInt(), 2);
        }
        EXPECT_TRUE(s.picture && s.picture->ok()) << name << ".png was not written";
        return s;
    }
    static int stateInt(const LookShot& s, const char* member) {
        return s.state.IsObject() && s.state.HasMember(member) && s.state[member].IsInt() ? s.state[member].GetInt()
                                                                                          : -1;
    }
};

TEST_F(FarmLook, DayShowsTheFarmWithPigsOnThePasture) {
    const LookShot& day = farm("farm_day");
    ASSERT_TRUE(day.picture && day.picture->ok());
    EXPECT_EQ(day.picture->width(), 640);
    EXPECT_GE(day.picture->height(), 1136);
    EXPECT_GT(day.picture->distinctColours(), 2000) << "the screen is blank or flat";

    // The pasture is green by day.
    const MeanColour grass = day.picture->mean(kPasture);
    EXPECT_GT(grass.g, grass.r + 20) << grass.r << " " << grass.g << " " << grass.b;
    EXPECT_GT(grass.g, grass.b + 40);
    EXPECT_GT(grass.brightness(), 110.0);

    // Pigs: the pasture differs from the bare background picture where they walk.
    EXPECT_GE(stateInt(day, "pigs"), 3);
    Screenshot background(kContentDir + "/img/main/bg_000.png");
    ASSERT_TRUE(background.ok());
    const int changed = pixelsDifferentFrom(*day.picture, background, kPastureRight, 40);
    EXPECT_GT(changed, 3 * 40 * 40) << "no pigs on the pasture";
    // The danger look is for enemies only.
    EXPECT_EQ(stateInt(day, "enemies"), 0);
}

TEST_F(FarmLook, NightIsDarkerAndBluerThanDay) {
    const LookShot& day = farm("farm_day");
    const LookShot& night = farm("farm_night");
    ASSERT_TRUE(day.picture && day.picture->ok() && night.picture && night.picture->ok());
    EXPECT_GT(night.picture->distinctColours(), 2000);
    for (const FarmRect& region : {kPasture, kSky}) {
        const MeanColour d = day.picture->mean(region);
        const MeanColour n = night.picture->mean(region);
        EXPECT_LT(n.brightness(), d.brightness() * 0.8) << "region at y " << region.y;
        EXPECT_GT(n.blueShare(), d.blueShare() + 0.03) << "region at y " << region.y;
    }
    // The pigs are out at night too.
    EXPECT_GE(stateInt(night, "pigs"), 3);
}

TEST_F(FarmLook, PigsGrowUpAndGoIntoThePorkHouse) {
    // Two minutes of farming: pigs grew up on the pasture, walked to the pork house's door and
    // were shipped into the stock the truck collects.
    const LookShot& later = farm("farm_enemy");
    ASSERT_TRUE(later.state.IsObject() && later.state.HasMember("stock")) << later.output;
    const std::string stock = later.state["stock"].GetString();
    EXPECT_NE(stock, "0");
    EXPECT_EQ(stock.find_first_not_of("0123456789"), std::string::npos) << stock;
}

TEST_F(FarmLook, EnemyComesToTheFarm) {
    const LookShot& enemy = farm("farm_enemy");
    ASSERT_TRUE(enemy.picture && enemy.picture->ok());
    EXPECT_GE(stateInt(enemy, "enemies"), 1) << enemy.output;
    EXPECT_GT(enemy.picture->distinctColours(), 2000);
}

// The danger picture over the farm while an enemy is there: its yellow and black tape shows
// across the top of the pasture (the overlay pulses, but never below about half its
// strength).
TEST_F(FarmLook, EnemyBringsTheDangerLook) {
    const LookShot& day = farm("farm_day");
    const LookShot& enemy = farm("farm_enemy");
    ASSERT_TRUE(day.picture && day.picture->ok() && enemy.picture && enemy.picture->ok());
    ASSERT_GE(stateInt(enemy, "enemies"), 1);
    const MeanColour calm = day.picture->mean(kTopTape);
    const MeanColour danger = enemy.picture->mean(kTopTape);
    EXPECT_LT(danger.blueShare(), calm.blueShare() - 0.04);
}

}  // namespace
}  // namespace looktest
