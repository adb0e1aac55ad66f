/*
 * Shows one tutorial hint over its own layout. create() builds the popup and init() loads the
 * layout as the child "popup", under which find() looks up each widget. Setting() then chooses the
 * step, binds the stamp and sets the picture once, and update() keeps the text current on every
 * frame. A missing widget is skipped, so the rest of the hint still appears.
 */
#include "Classes/Popup/PopupTutorial.h"

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/base/Log.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kLayout = "popuptutorial";

}  // namespace

PopupTutorial* PopupTutorial::create() {
    auto* popup = new PopupTutorial();
    if (popup->init()) {
        // Only a popup whose init() succeeded goes to the autorelease pool. A failed one is
        // deleted directly, which would be a double release if it were in the pool as well.
        popup->autorelease();
        return popup;
    }
    delete popup;
    return nullptr;
}

bool PopupTutorial::init() {
    if (!Node::init()) return false;
    engine::Node* layout = engine::loader::LayoutLoader::addLayoutTo(this, kLayout, "popup");
    if (!layout) {
        engine::log("PopupTutorial: the layout \"%s\" could not be loaded; no hint is shown", kLayout);
        return false;
    }
    // Without this the engine would not call update(), and the text would stay as Setting() left
    // it.
    scheduleUpdate();
    return true;
}

engine::Node* PopupTutorial::find(const std::string& name) const {
    return engine::findNodeByName(getChildByName("popup"), name);
}

void PopupTutorial::Setting(int step) {
    // step_ indexes tutorialTable here and in update(), so a step outside the table, such as -1 or
    // kTutorialStepCount, becomes 0 first.
    if (step < 0 || step >= kTutorialStepCount) {
        engine::log("PopupTutorial: no hint %d; hint 0 is shown", step);
        step = 0;
    }
    step_ = step;

    if (auto* stamp = dynamic_cast<engine::ui::Widget*>(find("tutorial_stamp"))) {
        stamp->setVisible(true);
        stamp->setScaleAnimeStart();
        stamp->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            // Acts on the finished tap only; the listener is also called for the other phases of a
            // touch.
            if (type != engine::ui::Widget::TouchEventType::ENDED) return;
            if (GameManager* manager = GameManager::getInstance())
                manager->removeNode(this);
            else
                removeFromParent();
        });
    } else {
        engine::log("PopupTutorial: the layout has no button \"tutorial_stamp\"; the hint cannot be closed by a tap");
    }

    // The picture's name is used as it stands: a frame of the loaded sheets, else an image file.
    const std::string picture = tutorialTable[step_].image;
    if (auto* master = dynamic_cast<engine::Sprite*>(find("tutorial_master"))) {
        if (engine::SpriteFrameCache::getInstance()->hasSpriteFrame(picture))
            master->setSpriteFrame(picture);
        else if (!master->setTexture(picture))
            engine::log("PopupTutorial: no picture \"%s\"; the guide is not shown", picture.c_str());
    }

    update(0.0f);
}

void PopupTutorial::update(float) {
    if (auto* text = dynamic_cast<engine::ui::Text*>(find("tutorial_text"))) {
        // Keeps the text box at the size given in the layout, so a long line wraps inside it
        // instead of widening the widget.
        text->ignoreContentAdaptWithSize(false);
        const std::string line = localized(tutorialTable[step_].text);
        // Runs every frame, so the string is handed over only when it differs, which spares the
        // label a needless rebuild.
        if (text->getString() != line) text->setString(line);
    }
}

void PopupTutorial::registerFactory() {
    GameParts::get().tutorialHint = [](int step) -> engine::Node* {
        PopupTutorial* popup = PopupTutorial::create();
        if (popup) popup->Setting(step);
        return popup;
    };
}
