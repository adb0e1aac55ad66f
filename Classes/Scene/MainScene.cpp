#include "Classes/Scene/MainScene.h"

#include "Classes/Menu/GUIMenu.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/System/Advertising/AdWebView.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/DB/DBManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/scene/Sprite.h"

namespace {

const engine::Color3B kStripTint(120, 120, 120);

}  // namespace

engine::Scene* MainScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    MainScene* layer = MainScene::create();
    if (!layer) return nullptr;
    layer->setAnchorPoint(engine::Vec2(0, 0));
    layer->setPosition(is_iPad() ? kSideMargin : 0.0f, 0.0f);
    scene->addChild(layer);
    return scene;
}

void MainScene::registerFactory() {
    GameParts::get().mainScene = [] { return createScene(); };
}

MainScene* MainScene::create() {
    auto* layer = new MainScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

int MainScene::topMargin(float visibleHeight) { return static_cast<int>((visibleHeight - kPlayHeight) * 0.5f); }

bool MainScene::init() {
    // The layer itself.
    if (!Layer::init()) return false;

    // Geometry and the back key.
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const bool tablet = is_iPad();
    const float g = static_cast<float>(topMargin(visible.height));
    const float b = static_cast<float>(bottomOffset(visible.height));
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::KEY_BACK) manager_.setBackKeyReleasedRequest(true);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    // The layer's name and the banner holder.
    setName("base");
    AdWebView* banner = AdWebView::create();
    if (banner) {
        banner->setName("webview");
        addChild(banner);
    }

    // The farm layout. Without it (the loader has said why) the farm is an empty node of
    // the play area's size, so the game still runs.
    engine::Node* farm = engine::loader::LayoutLoader::createNode("MainScene");
    if (!farm) {
        farm = engine::Node::create();
        farm->setContentSize(engine::Size(kPlayWidth, kPlayHeight));
    }
    farm->setPosition(0.0f, b);
    farm->setName("MainScene");

    // The game manager builds the farm on it.
    manager_.init(farm, banner);

    // The bottom menu.
    addChild(createMenu(b), kMenuZ);

    // The farm under everything else.
    addChild(farm, 0);

    // The server-command node.
    if (DBManager* db = DBManager::create()) {
        db->setName("db");
        db->setPosition(0.0f, g);
        db->Setting();
        addChild(db);
    }

    // Tiled strips outside the play area.
    addStrips(visible.width, visible.height, tablet);

    // 11-13. The frame step, the popup layer, the sign-up.
    scheduleUpdate();
    manager_.Setting();
    manager_.loginMain([] {});
    return true;
}

engine::Node* MainScene::createMenu(float bottom) {
    // The bottom menu with its tab windows; it holds the popup layer "popupmenu". Without its
    // layout (the menu has said why) a plain holder keeps the popup layer, so popups still open.
    if (GUIMenu* menu = GUIMenu::create()) {
        menu->setName("menu");
        menu->setPosition(0.0f, bottom);
        menu->Setting(GUIMenu::ESA);
        return menu;
    }
    engine::Node* menu = engine::Node::create();
    menu->setName("menu");
    menu->setPosition(0.0f, bottom);
    engine::Node* popups = engine::Node::create();
    popups->setName("popupmenu");
    menu->addChild(popups, 1);
    return menu;
}

void MainScene::addStrips(float width, float height, bool tablet) {
    const float g = static_cast<float>(topMargin(height));
    const float b = static_cast<float>(bottomOffset(height));
    struct Strip {
        const char* name;
        float w, h;
        engine::Vec2 anchor;
        engine::Vec2 position;
    };
    const std::vector<Strip> strips =
            tablet ? std::vector<Strip>{{"left", kSideMargin, height, {0, 0}, {-kSideMargin, 0}},
                                        {"right", kSideMargin, height, {0, 0}, {width - 2 * kSideMargin, 0}},
                                        {"down", kTabletWidth, b, {0, 1}, {0, b}},
                                        {"up", kTabletWidth, g, {0, 1}, {0, height}}}
                   : std::vector<Strip>{{"upper", kPlayWidth, g, {0, 1}, {0, height}},
                                        {"under", kPlayWidth, b, {0, 1}, {0, b}}};
    for (const Strip& strip : strips) {
        engine::Rect rect(0, 0, strip.w, strip.h);
        engine::Sprite* sprite = engine::Sprite::create("ui_tile.png", rect);
        if (!sprite) {
            // Already logged by the sprite; the strip still covers its area, untextured.
            sprite = engine::Sprite::create();
            sprite->setTextureRect(rect);
        }
        sprite->setTextureRepeat(true);
        sprite->setColor(kStripTint);
        sprite->setAnchorPoint(strip.anchor);
        sprite->setPosition(strip.position);
        sprite->setName(strip.name);
        addChild(sprite, kStripZ);
    }
}

void MainScene::update(float) { manager_.update(); }
