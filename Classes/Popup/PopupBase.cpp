/*
 * Builds a popup from a named layout and runs its life in the popup layer, with look-ups going by
 * node name under that layout. initWithLayout comes first, since finding, binding and refreshing
 * all start from the node it adds. Taps reach handlers through onTap, and closing goes through
 * close(), which marks the popup so that onExit can tell a handler's close from a back-key one.
 * Entering and leaving the layer both restack it, and the farm pause is tracked per popup so it
 * can be handed back on exit. The refresh helpers tolerate missing nodes and skip work already
 * done, which lets them run every frame.
 */
#include "Classes/Popup/PopupBase.h"

#include <set>

#include "Classes/Pigs/GameManager.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/base/Log.h"
#include "engine/loader/ActionTimeline.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/platform/Application.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kLayoutName = "popup";
constexpr const char* kSeparator = "blueline01";
constexpr const char* kMainLine = "popuptext00";

// Logs a missing picture once per name, so a refresh every frame does not flood the log.
void reportMissingPicture(const std::string& picture) {
    // The set outlives every popup, so a name is logged once per run of the program, not once per
    // popup.
    static std::set<std::string> reported;
    if (reported.insert(picture).second)
        engine::log("Popup: no picture \"%s\"; the old picture stays", picture.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layout and look-ups
// ---------------------------------------------------------------------------------------------

bool PopupBase::initWithLayout(const std::string& layout, bool dropSeparatorForEnglish) {
    // A false return makes createPopup delete the object, so a derived init must pass this result
    // on.
    if (!Node::init()) return false;
    engine::Node* root = engine::loader::LayoutLoader::addLayoutTo(this, layout, kLayoutName);
    if (!root) {
        engine::log("%s: the layout \"%s\" could not be loaded; the popup is not shown", getClassName().c_str(),
                    layout.c_str());
        return false;
    }
    // From here the derived update(float) runs each frame, possibly before any arguments are
    // stored, unless the popup is set up right after creation.
    scheduleUpdate();

    if (dropSeparatorForEnglish &&
        engine::Application::getInstance()->getCurrentLanguage() == engine::LanguageType::ENGLISH) {
        // The separator is looked for only as a direct child of "ui_popupbasic"; a layout built
        // otherwise keeps its positions. A line at y 100 moves to 94.
        engine::Node* panel = root->getChildByName("ui_popupbasic");
        if (engine::Node* line = panel ? panel->getChildByName(kSeparator) : nullptr)
            line->setPositionY(line->getPositionY() - kEnglishSeparatorDrop);
    }
    nameFitted_ = false;
    return true;
}

engine::Node* PopupBase::getLayout() const { return getChildByName(kLayoutName); }

engine::Node* PopupBase::findNode(const std::string& name) const { return engine::findNodeByName(getLayout(), name); }

GameManager* PopupBase::manager() { return GameManager::getInstance(); }

// ---------------------------------------------------------------------------------------------
// Closing and the farm pause
// ---------------------------------------------------------------------------------------------

void PopupBase::close() {
    // Set before the removal, because leaving the layer runs onExit, which reads this flag to
    // decide whether the back key closed the popup.
    closedByHandler_ = true;
    if (GameManager* gm = manager())
        gm->removeNode(this);
    else
        removeFromParent();
}

void PopupBase::pauseFarm() {
    if (GameManager* gm = manager()) gm->stop();
    holdsPause_ = true;
}

// Works in two passes: the last child other than `leaving` becomes the top, then each popup is
// shown only if it is that child. With children A, B, C and C leaving, B shows and A hides.
void PopupBase::restack(engine::Node* layer, const engine::Node* leaving) {
    if (!layer) return;
    const engine::Node* top = nullptr;
    for (engine::Node* child : layer->getChildren())
        if (child != leaving) top = child;
    for (engine::Node* child : layer->getChildren()) {
        // Nodes that are not popups keep their visibility, yet one of them can still be the top,
        // and then all popups below it hide. The leaving node is not touched either.
        if (child == leaving || !dynamic_cast<PopupBase*>(child)) continue;
        child->setVisible(child == top);
    }
}

void PopupBase::onEnter() {
    Node::onEnter();
    restack(getParent());
}

void PopupBase::onExit() {
    // Runs while the parent is still set; `leaving` is passed because this node may still be among
    // the layer's children.
    restack(getParent(), this);
    // The back key removes the topmost popup during the manager's frame step, with the
    // manager's back-key flag up; a popup's own close never runs then.
    GameManager* gm = manager();
    if (!closedByHandler_ && gm && gm->getBackKeyReleased()) onBackKeyClose();
    Node::onExit();
}

// The flag is cleared before the restart, so one pause is handed back at most once. A popup that
// called releaseFarmPause() earlier leaves the farm as it is.
void PopupBase::onBackKeyClose() {
    if (!holdsPause_) return;
    holdsPause_ = false;
    if (GameManager* gm = manager()) gm->restart();
}

// ---------------------------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------------------------

engine::ui::Widget* PopupBase::onTap(const std::string& name, std::function<void()> handler, bool enableTouch) {
    auto* widget = findAs<engine::ui::Widget>(name);
    if (!widget) {
        engine::log("%s: the layout has no widget \"%s\"; it does nothing", getClassName().c_str(), name.c_str());
        return nullptr;
    }
    if (enableTouch) widget->setTouchEnabled(true);
    // The handler is moved into the listener and lives as long as the widget keeps it. Began,
    // moved and cancelled touches are ignored, and an empty handler makes the tap do nothing.
    widget->addTouchEventListener(
            [handler = std::move(handler)](engine::Ref*, engine::ui::Widget::TouchEventType type) {
                if (type == engine::ui::Widget::TouchEventType::ENDED && handler) handler();
            });
    return widget;
}

// `after` runs once the close has been requested, so it may open another popup or resume the farm.
// It must not count on this popup still being in the layer.
engine::ui::Widget* PopupBase::bindClose(const std::string& name, std::function<void()> after) {
    return onTap(name, [this, after = std::move(after)] {
        close();
        if (after) after();
    });
}

void PopupBase::bindBackground(const std::string& name) {
    // Checked here first because onTap would log the missing widget as an error.
    if (!findAs<engine::ui::Widget>(name)) return;  // the background panel is optional
    onTap(name, [this] { close(); });
}

// ---------------------------------------------------------------------------------------------
// Shared refresh rules
// ---------------------------------------------------------------------------------------------

void PopupBase::show(const std::string& name, bool visible) {
    if (engine::Node* node = findNode(name)) node->setVisible(visible);
}

engine::ui::Text* PopupBase::setText(const std::string& name, const std::string& text) {
    auto* widget = findAs<engine::ui::Text>(name);
    if (widget) widget->setString(text);
    return widget;
}

// The size shrinks in proportion: 15 characters at size 30 with `length` 10 become size 20. Texts
// of `length` characters or fewer keep their size, and the result depends on the current size, so
// a changed text would shrink from the already reduced one.
void PopupBase::fitToLength(engine::ui::Text* text, int length) {
    if (!text || length <= 0) return;
    const auto characters = static_cast<float>(text->getStringLength());
    const float size = text->getFontSize();
    if (characters * size > size * static_cast<float>(length))
        text->setFontSize(size * static_cast<float>(length) / characters);
}

void PopupBase::fitTitle(engine::ui::Text* title) {
    // A null title leaves the flag down, so a later call can still fit it. A short title uses up
    // the one fitting too, so set the text before calling this.
    if (nameFitted_ || !title) return;
    fitToLength(title, kTitleFitLength);
    nameFitted_ = true;
}

// With content adaptation off, the widget keeps its own box instead of growing to the text's
// width.
void PopupBase::wrapText(const std::string& name) {
    if (auto* text = findAs<engine::ui::Text>(name)) text->ignoreContentAdaptWithSize(false);
}

void PopupBase::applySeparatorRule() {
    auto* line = findAs<engine::ui::Text>(kMainLine);
    engine::Node* separator = findNode(kSeparator);
    if (!line || !separator) return;
    // 19 characters hide the line and 20 show it; the length is that of the string the widget
    // holds now, so call this after setText.
    separator->setVisible(line->getStringLength() >= static_cast<size_t>(kSeparatorLength));
}

void PopupBase::showPicture(const std::string& name, const std::string& picture) {
    // A new entry starts empty, so asking for an empty picture first does nothing. The name is
    // remembered before the look-up, and a picture set directly through setPicture is unknown
    // here.
    std::string& shown = shownPictures_[name];
    if (shown == picture) return;
    shown = picture;
    setPicture(findNode(name), picture);
}

void PopupBase::blinkVideoButton(const std::string& name) {
    GameManager* gm = manager();
    if (!gm) return;
    // Frame 29 gives the dim picture and frame 30 the bright one.
    showPicture(name, gm->getFrameCounter() >= kVideoBlinkFrame ? kVideoImageBright : kVideoImageDim);
}

void PopupBase::setBuyState(engine::ui::Widget* button, bool shown, bool enabled) {
    if (!button) return;
    button->setVisible(shown);
    // A hidden button keeps its old touch state; it is brought up to date when the button is next
    // shown.
    if (shown && button->isTouchEnabled() != enabled) button->setTouchEnabled(enabled);
}

void PopupBase::setPicture(engine::Node* node, const std::string& picture) {
    // An empty name keeps the current picture.
    if (!node || picture.empty()) return;
    const bool inSheets = engine::SpriteFrameCache::getInstance()->hasSpriteFrame(picture);
    const auto type = inSheets ? engine::ui::Widget::TextureResType::PLIST : engine::ui::Widget::TextureResType::LOCAL;
    if (auto* button = dynamic_cast<engine::ui::Button*>(node)) {
        // Both states must already match; otherwise both are loaded again, so the pressed look
        // never differs from the normal one.
        if (button->getNormalTextureName() == picture && button->getPressedTextureName() == picture) return;
        button->loadTextureNormal(picture, type);
        button->loadTexturePressed(picture, type);
        return;
    }
    if (auto* image = dynamic_cast<engine::ui::ImageView*>(node)) {
        if (image->getTextureName() != picture) image->loadTexture(picture, type);
        return;
    }
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        // The current picture may have come from a sheet or from a file, so both names are
        // compared before anything is loaded.
        if (sprite->getSpriteFrameName() == picture || sprite->getTextureFile() == picture) return;
        if (inSheets)
            sprite->setSpriteFrame(picture);
        else if (!sprite->setTexture(picture))
            reportMissingPicture(picture);
    }
}

engine::loader::ActionTimeline* PopupBase::playTimelineOnce(const std::string& layout) {
    engine::Node* root = getLayout();
    engine::loader::ActionTimeline* timeline = root ? engine::loader::LayoutLoader::createTimeline(layout) : nullptr;
    if (!timeline) return nullptr;
    root->runAction(timeline);
    // The false turns looping off.
    timeline->gotoFrameAndPlay(0, false);
    return timeline;
}
