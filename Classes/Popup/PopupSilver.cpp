/*
 * Fills the shared video offer with the silver pig's texts, picture and request id, and registers
 * how the farm opens it.
 */
#include "Classes/Popup/PopupSilver.h"

#include "Classes/Pigs/GameParts.h"
#include "Classes/Pigs/MasterTables.h"

namespace {

constexpr int kMovieSilver = 4;

}  // namespace

PopupSilver::PopupSilver()
    : PopupVideoOffer({"白銀ハチボーナス！！", "短い動画を見ると1分間、ハチ出現数＆牧場生産力が3倍ブースト", kSilverPig,
                       kMovieSilver}) {}

// Called from every update() of the base class, so these three texts are set anew each frame.
void PopupSilver::showPrice() {
    setText("itemprice", "");
    setText("itempricetext", "");
    setText("itempricetext2", "");
}

void PopupSilver::registerFactory() {
    // The kind and the flag are ignored, since this offer is the same each time. Setting() has
    // already paused the farm when the popup is returned; null means it could not be created.
    GameParts::get().pigPopups["PopupSilver"] = [](int, bool) -> engine::Node* {
        PopupSilver* popup = PopupSilver::create();
        if (popup) popup->Setting();
        return popup;
    };
}
