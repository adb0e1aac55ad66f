// Every alert, popup and menu screen as the player sees it: the program plays a short script
// on a finished farm (or a fresh one, or without the settings document), headless and in a
// window, in Japanese and in English, and writes a screenshot of each into the build folder's
// look/dialogs/. The tests check what each picture must show (the dialog open, the game under
// it darkened) and that a window of any shape shows the whole play area.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/look/LookShot.h"
#include "tests/look/Screenshot.h"

namespace looktest {
namespace {

// How the farm is prepared before the run.
enum class Farm { Finished, Fresh, NoSettings };

// One picture: its name, the farm, the script (design units, 640 x 1136), the frames to run
// and the popups that must be open at the end (class names, bottom first).
struct Plan {
    const char* name;
    Farm farm;
    const char* script;
    int frames;
    std::vector<std::string> popups;
};

// The finished farm's taps: the menu buttons along the bottom, the dog house, the feed
// window's first buy button, the bone button of the dog popup, the video button under it
// (the bone popup closes as the video starts).
const Plan kPlans[] = {
        {"farm", Farm::Finished, "", 100, {}},
        {"menu_feed", Farm::Finished, "100 tap 66 134\n", 140, {}},
        {"menu_shop", Farm::Finished, "100 tap 193 134\n", 140, {}},
        {"menu_mating", Farm::Finished, "100 tap 320 134\n", 140, {}},
        {"menu_collection", Farm::Finished, "100 tap 447 134\n", 140, {}},
        {"menu_status", Farm::Finished, "100 tap 574 134\n", 140, {}},
        {"popup_feed", Farm::Finished, "100 tap 66 134\n130 tap 475 664\n", 170, {"PopupEsa"}},
        {"popup_dog", Farm::Finished, "100 tap 100 640\n", 140, {"PopupDog"}},
        {"popup_bone", Farm::Finished, "100 tap 100 640\n120 tap 160 900\n", 160, {"PopupDog", "PopupShopDog"}},
        {"video", Farm::Finished, "100 tap 100 640\n120 tap 160 900\n140 tap 440 570\n", 200, {"PopupDog"}},
        {"popup_away_bonus", Farm::Finished, "100 background\n100 wait 7200\n101 foreground\n", 140, {"PopupBonus"}},
        {"alert_quit", Farm::Finished, "100 back\n", 130, {}},
        {"tutorial_hint", Farm::Fresh, "", 150, {"PopupTutorial"}},
        {"alert_download", Farm::NoSettings, "", 200, {}},
};

// Runs the program for `plan` in `language`; `window` is "" for a headless run, "default"
// for the window the program picks, else the window's size. The picture is kept as look/dialogs/NAME_LANG[_window].png.
std::unique_ptr<LookShot> shoot(const Plan& plan, const std::string& language, const std::string& window) {
    LookRun run;
    run.savedBefore = plan.farm != Farm::NoSettings;
    run.save = {{"string", "login_user_id", "dialogs-look"}};
    if (plan.farm == Farm::Finished) run.save.push_back({"int", "tutorial", "2"});
    run.script = plan.script;
    run.options = {"--seed", "1",     "--clock", "2026-01-05T10:00:00", "--frames", std::to_string(plan.frames),
                   "--lang", language};
    run.window = !window.empty();
    if (run.window && window != "default") run.options.insert(run.options.end(), {"--window", window});
    const std::string suffix = language + (window.empty() ? "" : window == "640x1136" ? "_window" : "_" + window);
    run.keptAs = std::string("dialogs/") + plan.name + "_" + suffix + ".png";
    return LookShot::take(run);
}

double brightness(uint32_t rgb) { return (((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3.0; }

// The mean brightness of a screen rectangle (top-left origin, pixels).
double meanBrightness(const Screenshot& picture, int x0, int y0, int w, int h) {
    double sum = 0;
    int count = 0;
    for (int y = y0; y < y0 + h; y += 2)
        for (int x = x0; x < x0 + w; x += 2, ++count) sum += brightness(picture.pixel(x, y));
    return count ? sum / count : 0.0;
}

class DialogsLook : public ::testing::TestWithParam<std::string> {};

TEST_P(DialogsLook, EveryAlertPopupAndMenuScreenIsDrawnAndKeptInTheBuildFolder) {
    const std::string language = GetParam();
    std::unique_ptr<LookShot> farm = shoot(kPlans[0], language, "");
    ASSERT_TRUE(farm->picture && farm->picture->ok()) << farm->output;
    // The pasture's lower half, below every dialog's buttons and above the menu.
    const double farmLight = meanBrightness(*farm->picture, 0, 820, 640, 60);
    for (const Plan& plan : kPlans) {
        for (const std::string window : {"", "640x1136"}) {
            SCOPED_TRACE(std::string(plan.name) + " " + language + (window.empty() ? " headless" : " window"));
            std::unique_ptr<LookShot> shot = shoot(plan, language, window);
            EXPECT_EQ(shot->status, 0) << shot->output;
            ASSERT_TRUE(shot->picture && shot->picture->ok()) << shot->output;
            EXPECT_GT(shot->picture->distinctColours(), 300) << "the screen is blank or flat";
            if (plan.farm != Farm::NoSettings) {
                EXPECT_EQ(shot->popups(), plan.popups);
            }
            const std::string name = plan.name;
            // A dialog darkens the farm around it.
            if (name.rfind("popup_", 0) == 0 || name.rfind("alert_", 0) == 0 || name == "video") {
                if (name != "alert_download" && name != "popup_away_bonus") {
                    EXPECT_LT(meanBrightness(*shot->picture, 0, 820, 640, 60), farmLight * 0.75)
                            << "the farm under the dialog is not darkened";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogsLook, ::testing::Values("ja", "en"));

// A window of another shape than the phone's shows the whole play area, scaled to fit, with
// dark bars beside or above it: the sky above the fence at the top, the menu at the bottom.
// No window opens taller than the screen (SDL's display-less driver has a 1024 x 768 one):
// a window asked for too big keeps its shape and shrinks, the default one too.
TEST(WindowShape, AnyWindowShowsTheWholePlayAreaBetweenBarsAndFitsTheScreen) {
    constexpr int kScreenHeight = 768;
    struct Case {
        const char* window;
        double shape;  // width / height asked for
    };
    for (const Case& c : {Case{"1000x600", 1000.0 / 600}, Case{"500x1200", 500.0 / 1200}, Case{"900x900", 1.0},
                          Case{"default", 640.0 / 1136}}) {
        SCOPED_TRACE(c.window);
        const Plan plan{"window_shape", Farm::Finished, "", 100, {}};
        std::unique_ptr<LookShot> shot = shoot(plan, "ja", c.window);
        EXPECT_EQ(shot->status, 0) << shot->output;
        ASSERT_TRUE(shot->picture && shot->picture->ok()) << shot->output;
        const int width = shot->picture->width(), height = shot->picture->height();
        EXPECT_LE(height, kScreenHeight) << "the window is taller than the screen";
        EXPECT_NEAR(static_cast<double>(width) / height, c.shape, 0.02) << "the window lost its shape";
        const double scale = std::min(width / 640.0, height / 1136.0);
        const int areaWidth = static_cast<int>(640 * scale), areaHeight = static_cast<int>(1136 * scale);
        const int left = (width - areaWidth) / 2, top = (height - areaHeight) / 2;
        // The sky along the play area's top edge: blue dominant.
        const uint32_t sky = shot->picture->pixel(left + areaWidth / 2, top + 3);
        EXPECT_GT(sky & 0xFF, (sky >> 16) & 0xFF) << "the top of the play area is cut off";
        // The menu buttons' row near the bottom (its cream buttons are bright).
        EXPECT_GT(
                meanBrightness(*shot->picture, left + areaWidth / 40, top + areaHeight * 1002 / 1136, areaWidth / 8, 4),
                150.0)
                << "the menu is cut off";
        // The bars are dark.
        if (left > 4) {
            EXPECT_LT(meanBrightness(*shot->picture, 0, 0, left - 2, height), 30.0);
        }
        if (top > 4) {
            EXPECT_LT(meanBrightness(*shot->picture, 0, 0, width, top - 2), 30.0);
        }
    }
}

}  // namespace
}  // namespace looktest
