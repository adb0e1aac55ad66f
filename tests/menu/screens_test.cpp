// Every menu screen and every popup, in every language the game ships: no text that the
// language table translates shows untranslated, no Japanese kana shows to a player of
// another language, and no text runs outside its box. Each screen and popup is also drawn
// in Japanese and English into the build folder's screens/ for people to look at.
//
// The screens are a table of (name, how to open it). A new screen or popup is one more row:
// a name (the screenshot's file name) and a function that opens it on a finished farm,
// by pressing widgets by name (press) or by handing a configured popup to the game manager
// (show). The farm is built fresh for every row and language.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Classes/Menu/Shop.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/Popup/PopupBonus.h"
#include "Classes/Popup/PopupDoghouse.h"
#include "Classes/Popup/PopupEnemy.h"
#include "Classes/Popup/PopupGoldPig.h"
#include "Classes/Popup/PopupPig.h"
#include "Classes/Popup/PopupPighouse.h"
#include "Classes/Popup/PopupShop.h"
#include "Classes/Popup/PopupShopDog.h"
#include "Classes/Popup/PopupTutorial.h"
#include "Classes/Scene/GameApp.h"
#include "Classes/Scene/SplashScene.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "MenuFixture.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/render/sdl/OffscreenTarget.h"
#include "engine/render/sdl/SdlGraphics.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/sheets/SpriteSheet.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetPath.h"

namespace menutest {
namespace {

// Texts may reach this far past their box (rounding of the measured glyphs).
constexpr float kSlack = 2.0f;

class ScreensTest : public MenuTest {
public:
    // Presses the widget at `path`; the frame runs. A press that does not reach the widget
    // fails the test, so a row that stops working says so.
    void press(const std::string& path) {
        const engine::ui::PressResult result = engine::ui::pressPath(nullptr, path);
        EXPECT_EQ(result, engine::ui::PressResult::PRESSED) << path << ": " << engine::ui::toString(result);
        frames(1);
    }
    // The dog house's popup, as a tap on the dog house opens it; two frames run.
    void openDogHouse() {
        manager()->openDogPopup();
        frames(2);
    }
    // The shop screen's controller, which its purchase popups report to.
    Shop* shop() const { return menu()->getShop(); }
    // Opens a configured popup as the game does; two frames run.
    void show(engine::Node* popup) {
        ASSERT_NE(popup, nullptr);
        manager()->setPopup(popup, false);
        frames(2);
    }

protected:
    void SetUp() override {
        MenuTest::SetUp();
        ASSERT_TRUE(engine::SdlGraphics::init(false));
        GameApp::registerGameParts();
    }
    void TearDown() override {
        MenuTest::TearDown();
        engine::SdlGraphics::shutdown();
    }
};

struct ScreenRow {
    const char* name;
    std::function<void(ScreensTest&)> open;
    // Stored before the farm is built (the farm reads it at start).
    std::function<void()> before = nullptr;
};

const std::vector<ScreenRow>& screens() {
    static const std::vector<ScreenRow> rows = {
            {"menu_feed", [](ScreensTest& t) { t.press("food"); }},
            {"menu_status", [](ScreensTest& t) { t.press("etc"); }},
            {"menu_status_reset_twice", [](ScreensTest& t) { t.press("etc"); },
             [] {
                 UserDefaultCache::getInstance()->setIntegerForKey(gmkey::kAround, 2);
                 UserDefaultCache::getInstance()->setIntegerForKey("rank_10", 3);
             }},
            {"menu_shop", [](ScreensTest& t) { t.press("shop"); }},
            {"menu_kouhai", [](ScreensTest& t) { t.press("kouhai"); }},
            {"menu_zukolo", [](ScreensTest& t) { t.press("zukolo"); },
             [] { UserDefaultCache::getInstance()->setBoolForKey("pig_history_1", true); }},
            {"popup_pig",
             [](ScreensTest& t) {
                 t.press("zukolo");
                 t.press("scroll_3/listpig01");
             },
             [] { UserDefaultCache::getInstance()->setBoolForKey("pig_history_1", true); }},
            {"popup_pig_unknown",
             [](ScreensTest& t) {
                 PopupPig* popup = PopupPig::create();
                 if (popup) popup->Setting(30);
                 t.show(popup);
             }},
            {"popup_shop",
             [](ScreensTest& t) {
                 PopupShop* popup = PopupShop::create();
                 if (popup) popup->Setting(3, 1, t.shop());
                 t.show(popup);
             }},
            {"popup_pighouse",
             [](ScreensTest& t) {
                 PopupPighouse* popup = PopupPighouse::create();
                 if (popup) popup->Setting(2, t.shop());
                 t.show(popup);
             }},
            {"popup_doghouse",
             [](ScreensTest& t) {
                 PopupDoghouse* popup = PopupDoghouse::create();
                 if (popup) popup->Setting(1, t.shop());
                 t.show(popup);
             }},
            {"popup_esa",
             [](ScreensTest& t) {
                 t.press("food");
                 t.press("scroll_0/foodorderbutton");
             },
             [] { UserDefaultCache::getInstance()->setIntegerForKey("num_0", 3); }},
            {"popup_esa_first",
             [](ScreensTest& t) {
                 t.press("food");
                 t.press("scroll_0/firstbuy");
             }},
            {"popup_reset",
             [](ScreensTest& t) {
                 t.press("etc");
                 t.press("resetmenu/buybutton");
             },
             [] {
                 UserDefaultCache::getInstance()->setIntegerForKey(gmkey::kAround, 1);
                 UserDefaultCache::getInstance()->setIntegerForKey("rank_10", 3);
             }},
            {"popup_dog", [](ScreensTest& t) { t.openDogHouse(); }},
            {"popup_shopdog",
             [](ScreensTest& t) {
                 PopupShopDog* popup = PopupShopDog::create();
                 if (popup) popup->Setting();
                 t.show(popup);
             }},
            {"popup_enemy",
             [](ScreensTest& t) {
                 PopupEnemy* popup = PopupEnemy::create();
                 if (popup) popup->Setting(1);
                 t.show(popup);
             }},
            {"popup_newpig", [](ScreensTest& t) { t.show(GameParts::get().pigPopups.at("PopupNewPig")(5, false)); }},
            {"popup_newpig_mated",
             [](ScreensTest& t) { t.show(GameParts::get().pigPopups.at("PopupNewPig")(4, true)); }},
            {"popup_gold", [](ScreensTest& t) { t.show(GameParts::get().pigPopups.at("PopupGold")(49, false)); }},
            {"popup_silver", [](ScreensTest& t) { t.show(GameParts::get().pigPopups.at("PopupSilver")(48, false)); }},
            {"popup_goldpig",
             [](ScreensTest& t) {
                 PopupGoldPig* popup = PopupGoldPig::create();
                 if (popup) popup->Setting(Coin(123456789));
                 t.show(popup);
             }},
            {"popup_bonus",
             [](ScreensTest& t) {
                 PopupBonus* popup = PopupBonus::create();
                 if (popup) popup->Setting(Coin(987654321));
                 t.show(popup);
             }},
            {"popup_tutorial",
             [](ScreensTest& t) {
                 PopupTutorial* popup = PopupTutorial::create();
                 if (popup) popup->Setting(3);
                 t.show(popup);
             }},
    };
    return rows;
}

const char* const kLanguages[] = {"ja", "en", "ko", "zh-Hant", "zh-Hans"};

bool hasKana(const std::string& text) {
    // Hiragana and katakana: U+3040 to U+30FF, E3 81 80 to E3 83 BF in UTF-8.
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        const auto a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(text[i + 1]);
        if (a == 0xE3 && b >= 0x81 && b <= 0x83) return true;
    }
    return false;
}

// What a text must stay inside: its button for a title, else the nearest ancestor with a
// size (the dialog, the row, the bar); null when there is none.
engine::Node* ownerOf(engine::Node* node) {
    engine::Node* owner = dynamic_cast<engine::ui::Button*>(node) ? node : node->getParent();
    while (owner && (owner->getContentSize().width <= 0 || owner->getContentSize().height <= 0))
        owner = owner->getParent();
    return owner;
}

engine::Rect boxOf(engine::Node* owner) {
    if (!owner) return engine::Rect(-1e6f, -1e6f, 2e6f, 2e6f);
    const engine::Vec2 a = owner->convertToWorldSpace(engine::Vec2::ZERO);
    const engine::Vec2 b =
            owner->convertToWorldSpace(engine::Vec2(owner->getContentSize().width, owner->getContentSize().height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// What is wrong with the texts on screen now, one line per fault.
std::vector<std::string> textFaults(const std::string& language) {
    std::vector<std::string> faults;
    const std::map<std::string, std::string>& table = LocalizeManager::getInstance()->getMap();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const std::vector<engine::ui::ShownText> texts = engine::ui::shownTexts(scene);
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const engine::Rect& a = texts[i].box;
            const engine::Rect& b = texts[j].box;
            const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
            const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
            // Texts of one dialog, row or bar must not cover each other; what lies in front of
            // a whole other layer (a popup over the menu) hides that layer instead.
            if (w > kSlack && h > kSlack && ownerOf(texts[i].node) == ownerOf(texts[j].node))
                faults.push_back("\"" + texts[i].text + "\" and \"" + texts[j].text + "\" overlap");
        }
    }
    for (const engine::ui::ShownText& shown : texts) {
        const std::string where = "\"" + shown.text + "\" (" + shown.node->getName() + ")";
        auto it = table.find(shown.text);
        if (it != table.end() && it->second != shown.text) faults.push_back(where + " shows untranslated");
        if (language != "ja" && hasKana(shown.text)) faults.push_back(where + " shows Japanese");
        if (auto* text = dynamic_cast<engine::ui::Text*>(shown.node)) {
            const engine::Label* label = text->getVirtualRenderer();
            const engine::Size box = label->getDimensions();
            const engine::Size used = label->getTextSize();
            if ((box.width > 0 && used.width > box.width + kSlack) ||
                (box.height > 0 && used.height > box.height + kSlack))
                faults.push_back(where + " overflows its box of " + std::to_string(box.width) + "x" +
                                 std::to_string(box.height) + " with " + std::to_string(used.width) + "x" +
                                 std::to_string(used.height));
        }
        const engine::Rect box = boxOf(ownerOf(shown.node));
        if (shown.box.getMinX() < box.getMinX() - kSlack || shown.box.getMaxX() > box.getMaxX() + kSlack ||
            shown.box.getMinY() < box.getMinY() - kSlack || shown.box.getMaxY() > box.getMaxY() + kSlack)
            faults.push_back(where + " runs outside its box (x " + std::to_string(shown.box.getMinX()) + ".." +
                             std::to_string(shown.box.getMaxX()) + " in " + std::to_string(box.getMinX()) + ".." +
                             std::to_string(box.getMaxX()) + ")");
    }
    return faults;
}

void screenshot(const std::string& file) {
    engine::Director* director = engine::Director::getInstance();
    engine::OffscreenTarget target(640, 1136);
    ASSERT_TRUE(target.isValid());
    engine::FrameInfo info;
    info.designSize = director->getVisibleSize();
    info.frameSize = engine::Size(640, 1136);
    info.frameNumber = director->getTotalFrames();
    engine::SdlRenderer& renderer = target.getRenderer();
    renderer.beginFrame(info);
    director->getRunningScene()->visit(renderer, engine::VisitState{});
    renderer.endFrame();
    EXPECT_TRUE(target.savePng(file)) << file;
}

TEST_F(ScreensTest, EveryScreenReadsRightInEveryLanguage) {
    const std::string out = PIGFARM_SCREENS_DIR;
    std::filesystem::create_directories(out);
    for (const char* language : kLanguages) {
        engine::Application::getInstance()->setLanguageOverride(language);
        resetCurrentLanguageCode();
        LocalizeManager::getInstance()->init(1, "language.csv");
        ASSERT_FALSE(LocalizeManager::getInstance()->getMap().empty()) << "no language table";
        for (const ScreenRow& row : screens()) {
            SCOPED_TRACE(std::string(row.name) + " in " + language);
            UserDefaultCache::getInstance()->resetForTests();
            UserDefaultCache::getInstance()->loadSql();
            for (const std::string& sheet : SplashScene::sheetNames())
                engine::SpriteSheetLoader::addSpriteFramesWithFile(sheet + ".plist");
            if (row.before) row.before();
            ASSERT_NE(farm(), nullptr);
            row.open(*this);
            frames(1);
            for (const std::string& fault : textFaults(language)) ADD_FAILURE() << fault;
            const std::string lang = language;
            if (lang == "ja" || lang == "en") screenshot(out + "/" + row.name + "_" + lang + ".png");
            engine::Director::reset();
            std::filesystem::remove(std::filesystem::path(dataDir) / "UserDataDB.db");
        }
    }
}

}  // namespace
}  // namespace menutest
