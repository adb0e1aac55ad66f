#pragma once
// The game manager makes its pig popups through one factory that takes the popup's class
// name ("PopupNewPig", "PopupGold", "PopupSilver", "PopupGoldPig"). Each of those popups
// registers its own maker here; the first registration installs the dispatcher on the
// manager, which picks the maker by name. Main thread only.
#include <functional>
#include <string>

namespace engine {
class Node;
}

namespace popupfactories {

// Makes a configured popup for a pig `kind` (and the from-mating flag); null when it fails.
using PigPopupMaker = std::function<engine::Node*(int kind, bool fromMating)>;

// Registers (or replaces) the maker of `popup` and makes sure the manager asks this table.
void registerPigPopup(const std::string& popup, PigPopupMaker maker);

// The popup made by the maker registered for `popup`; null (logged) without one.
engine::Node* makePigPopup(const std::string& popup, int kind, bool fromMating);

}  // namespace popupfactories
