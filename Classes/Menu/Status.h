#pragma once
// The status screen of the tab window (screen 4): a list of rows with the boost video
// button, three on/off switches (notifications "push", music "bgm", sound effects "se"),
// the reset count with its bonus once the farm has been reset, and the reset button, which
// asks for confirmation in PopupReset. The switches live in the key-value store and take
// effect at once; the other rows start what the game manager and the popups own. The menu
// builds it once and refreshes it every frame while it is the current screen. Main thread
// only.
#include <string>

namespace engine {
class Node;
namespace ui {
class ListView;
class Widget;
}  // namespace ui
}  // namespace engine

class Status {
public:
    // The stored switches, each a boolean that is on by default.
    static constexpr const char* kPush = "push";
    static constexpr const char* kBgm = "bgm";
    static constexpr const char* kSe = "se";

    // Finds the list "scroll_4" under the tab header `tab`, fills it and binds its buttons,
    // then refreshes once. The reset count row is added only when the farm has been reset.
    void Setting(engine::Node* tab);
    // Every frame while the status screen is current.
    void update();

    // A row of the list by the name it was given ("boostmenu", "settings", "bgm", "se",
    // "farmcount", "resetmenu"); null when the screen has no such row.
    engine::Node* row(const std::string& name) const;

    // Stores a switch and applies it at once: music buses to 1 or 0 for "bgm", pending
    // reminders cancelled when "push" goes off; "se" is read by every effect played.
    static void setSwitch(const std::string& key, bool on);

private:
    void addRow(const std::string& layout, const std::string& name);
    void bindSwitches(const std::string& rowName, const std::string& key);
    void showSwitch(const std::string& rowName, const std::string& key, bool englishPictures);
    void setPicture(engine::Node* node, const std::string& picture);
    engine::ui::Widget* widget(const std::string& rowName, const std::string& name) const;

    engine::ui::ListView* list_ = nullptr;
    // What the refresh set last, so unchanged values are not assigned again every frame.
    int movieState_ = -1;
    int resetState_ = -1;
    int shownAround_ = -1;
};
