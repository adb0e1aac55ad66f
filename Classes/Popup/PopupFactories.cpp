/*
 * Keeps a table of makers by popup name and points the game manager's pig popup factory at it.
 */
#include "Classes/Popup/PopupFactories.h"

#include <map>

#include "Classes/Pigs/GameManager.h"
#include "engine/base/Log.h"

namespace popupfactories {

namespace {

std::map<std::string, PigPopupMaker>& makers() {
    // Built on the first call, so a registration finds the table ready even during static
    // initialisation.
    static std::map<std::string, PigPopupMaker> table;
    return table;
}

}  // namespace

void registerPigPopup(const std::string& popup, PigPopupMaker maker) {
    makers()[popup] = std::move(maker);
    // The lambda looks the name up on each call, so makers added or replaced later are found too.
    GameManager::setPigPopupFactory(
            [](const std::string& name, int kind, bool fromMating) { return makePigPopup(name, kind, fromMating); });
}

engine::Node* makePigPopup(const std::string& popup, int kind, bool fromMating) {
    auto found = makers().find(popup);
    if (found == makers().end() || !found->second) {
        engine::log("Popups: no popup \"%s\" is registered; nothing opens", popup.c_str());
        return nullptr;
    }
    return found->second(kind, fromMating);
}

}  // namespace popupfactories
