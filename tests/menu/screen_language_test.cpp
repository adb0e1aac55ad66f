// The mating screen and the album in each of the five languages, read from the shipped
// language table: every caption the screens set has a row and shows its translation, and every text of
// their lists draws inside its item (a long translation is shrunk, never cut or spilling
// over the card's edge).
#include "Classes/Menu/Kouhai.h"
#include "Classes/Menu/Zukolo.h"
#include "Classes/Pigs/PigActorSupport.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "MenuFixture.h"
#include "engine/platform/Application.h"
#include "engine/scene/NodeSearch.h"
#include "engine/ui/Text.h"
#include "host/RecordingHost.h"

namespace menutest {
namespace {

struct Language {
    const char* code;
    const char* name;  // for the test's name
};

class ScreenLanguageTest : public MenuTest, public ::testing::WithParamInterface<Language> {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        engine::Application::getInstance()->setLanguageOverride(GetParam().code);
        resetCurrentLanguageCode();
        LocalizeManager::getInstance()->init(1, "language.csv");
        recorder()->answer("isMovie", true);
    }
};

// Every text widget under `item` draws inside the item's width, with `margin` to spare on
// each side; `where` names the item in failures.
void expectTextsInside(engine::Node* item, const std::string& where, float margin) {
    ASSERT_NE(item, nullptr) << where;
    const float left = item->convertToWorldSpace(engine::Vec2(0, 0)).x + margin;
    const float right = item->convertToWorldSpace(engine::Vec2(item->getContentSize().width, 0)).x - margin;
    std::vector<engine::Node*> queue{item};
    while (!queue.empty()) {
        engine::Node* node = queue.back();
        queue.pop_back();
        for (engine::Node* child : node->getChildren()) queue.push_back(child);
        auto* text = dynamic_cast<engine::ui::Text*>(node);
        if (!text || !text->isVisible() || text->getString().empty()) continue;
        const engine::Size size = text->getContentSize();
        const float x0 = text->convertToWorldSpace(engine::Vec2(0, 0)).x;
        const float x1 = text->convertToWorldSpace(engine::Vec2(size.width, 0)).x;
        EXPECT_GE(x0, left) << where << ": \"" << text->getString() << "\" (" << text->getName() << ")";
        EXPECT_LE(x1, right) << where << ": \"" << text->getString() << "\" (" << text->getName() << ")";
    }
}

std::string textOf(engine::Node* node) {
    auto* text = dynamic_cast<engine::ui::Text*>(node);
    return text ? text->getString() : "<none>";
}

TEST_P(ScreenLanguageTest, TheMatingScreenReadsInTheLanguageAndFitsItsCard) {
    ASSERT_NE(farm(), nullptr);
    tap(menuNode("kouhai"));
    Kouhai& screen = menu()->getKouhai();
    // Captions the screen sets, with their Japanese keys.
    const std::pair<const char*, const char*> captions[] = {
            {"kouhai_title", "交配"},
            {"kouhai_partnername", "男ブタ"},
            {"kouhai_nextcaption", "次に生まれる豚"},
            {"kouhai_bonuscaption", "誕生ボーナス"},
            {"kouhai_hint", "1日1回、動画を見て交配しよう!"},
    };
    for (const auto& [name, key] : captions) {
        EXPECT_EQ(textOf(screen.find(name)), localized(key)) << name;
        EXPECT_EQ(LocalizeManager::getInstance()->getMap().count(key), 1u) << key << " has no row";
    }
    expectTextsInside(screen.find("moviebutton")->getParent(), "kouhai", 16.0f);
}

TEST_P(ScreenLanguageTest, TheAlbumHeaderReadsInTheLanguageAndFitsItsRibbon) {
    ASSERT_NE(farm(), nullptr);
    tap(menuNode("zukolo"));
    Zukolo& album = menu()->getZukolo();
    for (const auto& [name, key] :
         {std::pair<const char*, const char*>{"piglist_title", "ブタ図鑑"}, {"Text_2", "コンプリート率"}}) {
        EXPECT_EQ(textOf(engine::findNodeByName(album.header(), name)), localized(key)) << name;
        EXPECT_EQ(LocalizeManager::getInstance()->getMap().count(key), 1u) << key << " has no row";
    }
    expectTextsInside(album.header(), "piglisthead", 4.0f);
    for (int row = 0; row < Zukolo::kRows; ++row) expectTextsInside(album.row(row), sret("row %d", row), 4.0f);
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenLanguageTest,
                         ::testing::Values(Language{"ja", "Japanese"}, Language{"en", "English"},
                                           Language{"ko", "Korean"}, Language{"zh-Hant", "TraditionalChinese"},
                                           Language{"zh-Hans", "SimplifiedChinese"}),
                         [](const ::testing::TestParamInfo<Language>& info) { return info.param.name; });

}  // namespace
}  // namespace menutest
