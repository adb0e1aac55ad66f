#pragma once
// The one registry of what the game manager makes without knowing how: the farm's actors,
// the tutorial's hints, the popups the farm opens and the main scene a reset starts anew. GameApp::registerGameParts
// fills it once at start (each part's registerFactory writes its own entry); tests set or clear the entries they need.
// An empty entry makes nothing. Main thread only.
#include <functional>
#include <map>
#include <string>

#include "Classes/Pigs/Coin.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine
class FarmActor;

struct GameParts {
    // A pig of `kind` on the farm (from a pasture tap or not); an enemy of `kind`.
    std::function<FarmActor*(int kind, bool fromTap)> pig;
    std::function<FarmActor*(int kind)> enemy;
    // Tutorial hint `step` (0 to 11).
    std::function<engine::Node*(int step)> tutorialHint;
    // The pig popups by class name ("PopupNewPig", "PopupGold", "PopupSilver",
    // "PopupGoldPig"), configured for a pig `kind` and the from-mating flag.
    std::map<std::string, std::function<engine::Node*(int kind, bool fromMating)>> pigPopups;
    // The earnings-while-away popup showing `amount`, which pays it when collected.
    std::function<engine::Node*(const Coin& amount)> awayBonus;
    // The dog popup the farm's "dog_button" opens.
    std::function<engine::Node*()> dogPopup;
    // A new main scene, which a reset replaces the running one with (null when it cannot
    // be built).
    std::function<engine::Scene*()> mainScene;

    // The registry of the process.
    static GameParts& get();
};
