#pragma once
// The frame every popup shares. A popup is a node holding its layout (named "popup") as its
// only child; it finds its widgets by name under that layout, binds handlers that act when a
// touch ends, refreshes itself every frame from the farm's state and closes through the game
// manager, which keeps it alive until the next frame step. The shared refresh rules live
// here too: the title fitted once to ten characters, the separator shown under long main
// lines, the blinking video button, buy-button states, pictures by name, and the farm pause
// of the popups that stop the farm. Main thread only.
//
// A derived popup:
//   static PopupFoo* create() { return createPopup<PopupFoo>(); }
//   bool init() override { return initWithLayout("popupbasic", true); }
//   void Setting(...);   // store arguments, bind handlers, hide widgets, then update(0)
//   void update(float) override;
#include <functional>
#include <map>
#include <string>

#include "Classes/System/Data/LocalizeManager.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
namespace loader {
class ActionTimeline;
}
namespace ui {
class Button;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine
class GameManager;

class PopupBase : public engine::Node {
public:
    // Titles longer than this many characters are shrunk to fit, once.
    static constexpr int kTitleFitLength = 10;
    // "popuptext00" of at least this many characters shows the separator under it.
    static constexpr int kSeparatorLength = 20;
    // How far the separator sits lower for English texts.
    static constexpr float kEnglishSeparatorDrop = 6.0f;
    // The video buttons' two pictures: the second half of each second shows the bright one.
    static constexpr const char* kVideoImageBright = "ui_sharebutton03.png";
    static constexpr const char* kVideoImageDim = "ui_sharebutton02.png";
    static constexpr int kVideoBlinkFrame = 30;

    // The popup's class name, such as "PopupDog".
    virtual std::string getClassName() const = 0;

    // The loaded layout ("popup"); null before init.
    engine::Node* getLayout() const;
    // The first node called `name` in the layout, breadth first; null when there is none.
    engine::Node* findNode(const std::string& name) const;
    template <class T>
    T* findAs(const std::string& name) const {
        return dynamic_cast<T*>(findNode(name));
    }
    // Whether the title has been fitted (it is fitted once).
    bool isNameFitted() const { return nameFitted_; }
    // Whether this popup holds the farm paused and has not handed the pause on yet.
    bool holdsFarmPause() const { return holdsPause_; }

    // Popups stack in the popup layer: only the topmost child of the layer shows and takes
    // touches; the popups under it are hidden until everything above them has closed, so two
    // popups never draw over each other. Entering the layer hides the popups below; leaving
    // it shows the next one.
    void onEnter() override;
    // A popup the back key closes runs none of its handlers; onBackKeyClose() runs instead.
    void onExit() override;
    // Shows the topmost child of `layer` (not counting `leaving`, which is on its way out) and
    // hides every other popup in it.
    static void restack(engine::Node* layer, const engine::Node* leaving = nullptr);

    // ---- shared rules, public so screens and tests can apply them to their own widgets
    // Shrinks the font so a text longer than `length` characters takes the room of `length`.
    static void fitToLength(engine::ui::Text* text, int length);
    // Shows a picture on a sprite, image view or button (normal and pressed): a frame of the
    // loaded sheets, else an image file. A picture found nowhere is logged once per name.
    static void setPicture(engine::Node* node, const std::string& picture);

protected:
    PopupBase() = default;

    // The engine's factory form: init, then autorelease; deleted and null when init fails.
    template <class T>
    static T* createPopup() {
        T* popup = new T();
        if (popup->init()) {
            popup->autorelease();
            return popup;
        }
        delete popup;
        return nullptr;
    }

    // Loads `layout`, names it "popup", takes its size, adds it and schedules the refresh.
    // With `dropSeparatorForEnglish`, an English device sees "blueline01" 6 units lower.
    // False (logged) when the layout cannot be loaded.
    bool initWithLayout(const std::string& layout, bool dropSeparatorForEnglish);

    // Closes the popup through the game manager (or just removes it without one). Code after
    // close() still runs on a live object.
    void close();

    // Binds `handler` to the touch-ended event of widget `name` and switches its touch on.
    // Null (logged) when the layout has no such widget.
    engine::ui::Widget* onTap(const std::string& name, std::function<void()> handler, bool enableTouch = true);
    // "cancelbutton" and the like: a tap closes the popup, then runs `after` (if any).
    engine::ui::Widget* bindClose(const std::string& name, std::function<void()> after = nullptr);
    // The background panel, when the layout has one: a tap on it only closes the popup.
    void bindBackground(const std::string& name);

    // Shows or hides a node of the layout (nothing when it is missing).
    void show(const std::string& name, bool visible);
    // Sets the text of a text widget (translated on the way) and returns it; null if missing.
    engine::ui::Text* setText(const std::string& name, const std::string& text);
    // Fits the title to kTitleFitLength characters the first time only.
    void fitTitle(engine::ui::Text* title);
    // "popuptext00" and "popuptext02" wrap in the boxes the layout gives them.
    void wrapText(const std::string& name);
    // Shows "blueline01" when "popuptext00" holds kSeparatorLength characters or more.
    void applySeparatorRule();
    // setPicture on the layout's node `name`, skipped when that picture was asked for last
    // time, so a refresh every frame does not retry a picture that cannot be found.
    void showPicture(const std::string& name, const std::string& picture);
    // The video button's picture for the current frame counter.
    void blinkVideoButton(const std::string& name);
    // A buy button: hidden, or shown and touch-enabled exactly when `enabled`.
    static void setBuyState(engine::ui::Widget* button, bool shown, bool enabled);

    // Plays `layout`'s timeline once from frame 0 on the "popup" node; null when none.
    engine::loader::ActionTimeline* playTimelineOnce(const std::string& layout);

    // Pauses the farm on behalf of this popup (GameManager::stop) and remembers that it did.
    void pauseFarm();
    // The popup's own path has taken care of the pause (resumed it, or left it to a video).
    void releaseFarmPause() { holdsPause_ = false; }
    // Closed by the back key: resumes a farm this popup still holds paused, so the farm
    // never stays stopped without a popup to resume it.
    virtual void onBackKeyClose();

    static GameManager* manager();

    bool nameFitted_ = false;

private:
    bool holdsPause_ = false;
    bool closedByHandler_ = false;
    std::map<std::string, std::string> shownPictures_;  // node name -> picture asked for
};

// The class name of a node in the popup layer: a popup's own, else the node's name, else "Node".
inline std::string popupClassName(const engine::Node* node) {
    if (const auto* popup = dynamic_cast<const PopupBase*>(node)) return popup->getClassName();
    if (!node->getName().empty()) return node->getName();
    return "Node";
}
