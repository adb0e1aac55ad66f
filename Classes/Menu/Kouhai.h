#pragma once
// The mating screen of the tab window: the next kind a mating brings, shown as a black
// silhouette, the coin bonus that comes with it, and the video button that starts a mating.
// Mating is offered once per calendar day while the host has a video ready; the button then
// blinks and pulses, otherwise it is grey and still. What the finished video grants (the
// mating show and the new-pig popup) belongs to the game manager. The menu holds this object
// and refreshes it every frame while the mating screen is current. Main thread only.
#include <string>

namespace engine {
class Node;
}

class Kouhai {
public:
    // The list item's layout and the name it gets in the list.
    static constexpr const char* kLayout = "kouhaimenu";
    static constexpr const char* kItemName = "kouhai";
    // The tab window's list this screen fills ("scroll_2").
    static constexpr int kScreen = 2;
    // The reward code of the mating video.
    static constexpr int kMovieKouhai = 1;

    // Builds the screen in `tab`'s "scroll_2" and refreshes it once. A missing list or
    // layout is logged and leaves the screen empty.
    void Setting(engine::Node* tab);
    // Every frame while the screen is current.
    void update();

    // Whether a mating can start now: none today and a video is ready.
    static bool isAvailable();
    // The layout's node `name` (null before set-up or when missing).
    engine::Node* find(const std::string& name) const;

private:
    void onMovie();
    // The stored date of the last mating, checked once per value: a text that is no date is
    // logged and counts as no mating today.
    static void checkStoredDate(const std::string& stored);

    engine::Node* tab_ = nullptr;   // the menu's tab header; it outlives this screen
    engine::Node* item_ = nullptr;  // the "kouhai" layout inside the list
    std::string silhouette_;        // the picture shown now, so it is set only on a change
    bool available_ = false;
    bool availableShown_ = false;  // false until the first refresh has set the button
    std::string hint_;             // the hint shown now
};
