#include "tests/popups/PopupFixture.h"

#include <filesystem>

#include "Classes/Popup/PopupBonus.h"
#include "Classes/Popup/PopupDog.h"
#include "Classes/Popup/PopupGold.h"
#include "Classes/Popup/PopupGoldPig.h"
#include "Classes/Popup/PopupNewPig.h"
#include "Classes/Popup/PopupSilver.h"
#include "engine/director/Director.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "tests/support/StandInFrames.h"

namespace popuptest {

void PopupTest::SetUp() {
    RulesTest::SetUp();
    // The layouts are located from this source file's path, two folders up, and not from the
    // folder the tests are started in.
    engine::loader::LayoutLoader::addSearchDirectory(
            (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "res" / "layouts").string());
    PopupNewPig::registerFactory();
    PopupGold::registerFactory();
    PopupSilver::registerFactory();
    PopupGoldPig::registerFactory();
    PopupBonus::registerFactory();
    PopupDog::registerFactory();
    recorder->answer("isMovie", true);
    startSound();
}

// The base goes first, so whatever it takes down still finds its frames, sound and layouts; these
// are released afterwards.
void PopupTest::TearDown() {
    RulesTest::TearDown();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    sound.stop();
    engine::loader::LayoutLoader::clearSearchDirectories();
}

GameManager* PopupTest::openFarm() {
    GameManager* gm = farm();
    frames(2);
    // Sounds from the opening frames are thrown away, so a test hears only what it causes itself.
    takeHeard();
    return gm;
}

void PopupTest::startSound() { sound.start(dataDir + "/content", false); }

std::vector<std::string> PopupTest::takeHeard() {
    std::vector<std::string> taken;
    for (const testsupport::HeardSound& heard : sound.take()) taken.push_back(heard.text());
    return taken;
}

// Before a farm exists there is no manager, and that counts as no open popups. The list is a copy,
// but the nodes still belong to the layer.
std::vector<engine::Node*> PopupTest::popups() const {
    engine::Node* layer = manager ? manager->getPopupLayer() : nullptr;
    return layer ? layer->getChildren() : std::vector<engine::Node*>{};
}

std::vector<std::string> PopupTest::openNames() const {
    std::vector<std::string> names;
    for (engine::Node* node : popups()) names.push_back(popupClassName(node));
    return names;
}

// A failed ASSERT leaves only this helper, and the calling test runs on. The touch is sent by
// position, not to the widget, so a disabled button gets no special treatment here.
void PopupTest::tap(PopupBase* popup, const std::string& name) {
    ASSERT_NE(popup, nullptr) << name;
    engine::Node* widget = popup->findNode(name);
    ASSERT_NE(widget, nullptr) << name;
    const engine::Size size = widget->getContentSize();
    const engine::Vec2 centre = widget->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    engine::Director::getInstance()->dispatchTouchBegan(0, centre);
    engine::Director::getInstance()->dispatchTouchEnded(0, centre);
    frames(1);
}

void PopupTest::tapCorner(PopupBase* popup, const std::string& name) {
    ASSERT_NE(popup, nullptr) << name;
    engine::Node* widget = popup->findNode(name);
    ASSERT_NE(widget, nullptr) << name;
    // The point lies 10 units in from the widget's own origin, so the widget must be larger than
    // that.
    const engine::Vec2 corner = widget->convertToWorldSpace(engine::Vec2(10, 10));
    engine::Director::getInstance()->dispatchTouchBegan(0, corner);
    engine::Director::getInstance()->dispatchTouchEnded(0, corner);
    frames(1);
}

// This only sets a request; the popup reacts in the frame that follows.
void PopupTest::backKey() {
    manager->setBackKeyReleasedRequest(true);
    frames(1);
}

std::string PopupTest::textOf(const PopupBase* popup, const std::string& name) {
    auto* text = popup ? popup->findAs<engine::ui::Text>(name) : nullptr;
    return text ? text->getString() : "<none>";
}

bool PopupTest::visible(const PopupBase* popup, const std::string& name) {
    engine::Node* node = popup ? popup->findNode(name) : nullptr;
    return node && node->isVisible();
}

bool PopupTest::touchEnabled(const PopupBase* popup, const std::string& name) {
    auto* widget = popup ? popup->findAs<engine::ui::Widget>(name) : nullptr;
    return widget && widget->isTouchEnabled();
}

void PopupTest::addFrames(const std::vector<std::string>& names) { testsupport::addStandInFrames(names); }

// A button is tried first, then a sprite. A sprite without a frame name gives its texture file
// instead.
std::string PopupTest::pictureOf(const PopupBase* popup, const std::string& name) {
    engine::Node* node = popup ? popup->findNode(name) : nullptr;
    if (auto* button = dynamic_cast<engine::ui::Button*>(node)) return button->getNormalTextureName();
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
        return sprite->getSpriteFrameName().empty() ? sprite->getTextureFile() : sprite->getSpriteFrameName();
    return "<none>";
}

// The id is the sixth argument of the recorded call. An alert must have been shown before, because
// back() on an empty list is undefined.
int PopupTest::lastAlertId() const { return std::get<int32_t>(recorder->callsTo("showAlert").back().args[5]); }

}  // namespace popuptest
