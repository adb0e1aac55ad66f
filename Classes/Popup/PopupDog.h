#pragma once
// The guard dogs: how many are on guard against the dog house's cap, the bone button that
// opens the bone shop (pulsing while a bone can be bought), and the last three enemy visits,
// each opening what that enemy is. Opened by the farm's "dog_button". Main thread only.
#include <string>

#include "Classes/Popup/PopupBase.h"

class PopupDog : public PopupBase {
public:
    // Entries of the enemy history shown; slots of the manager's ring of visits.
    static constexpr int kHistoryEntries = 3;
    static constexpr int kHistorySlots = 4;

    // Null when the layout "popupdog" cannot be loaded (said in the log).
    static PopupDog* create() { return createPopup<PopupDog>(); }
    bool init() override;

    // Binds the background, the bone button and "cancelbutton", and refreshes once.
    void Setting();
    // Every frame: the bone hint, the dog count and the enemy history.
    void update(float dt) override;

    std::string getClassName() const override { return "PopupDog"; }

    // The price of the next bone with `dogs` on guard; 0 past the table's end.
    static int64_t bonePriceFor(int64_t dogs);
    // The history slot entry `entry` shows, with the next visit to overwrite `start`.
    static int historySlot(int start, int entry);

    // Lets the game manager open it from the farm's "dog_button".
    static void registerFactory();

private:
    friend PopupBase;
    PopupDog() = default;
    void showHistoryEntry(int entry, int slot);

    // The enemy kind each history button opens, per entry.
    int entryKind_[kHistoryEntries] = {-1, -1, -1};
};
