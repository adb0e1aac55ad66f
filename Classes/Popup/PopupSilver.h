#pragma once
// The silver pig (kind 48) was tapped: a short video starts a one-minute boost that triples
// production and the pigs appearing. Declining loses it.
#include <string>

#include "Classes/Popup/PopupVideoOffer.h"

class PopupSilver : public PopupVideoOffer {
public:
    // Null when the layout "popupbasic" cannot be loaded (said in the log).
    static PopupSilver* create() { return createPopup<PopupSilver>(); }

    std::string getClassName() const override { return "PopupSilver"; }

    static void registerFactory();

protected:
    void showPrice() override;

private:
    friend PopupBase;
    PopupSilver();
};
