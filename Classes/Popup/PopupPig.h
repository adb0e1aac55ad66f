#pragma once
// One kind of the album: its picture, name, shipping price and description, and buttons to
// share it on Twitter or Facebook. A kind not yet discovered shows a black silhouette, "?"
// texts and no share buttons. Opened from the collection screen; it changes nothing on the
// farm (a share from here pays no reward). Main thread only.
#include <string>

#include "Classes/Popup/PopupBase.h"

class PopupPig : public PopupBase {
public:
    // The share types of the two buttons.
    enum ShareType { kTwitter = 0, kFacebook = 1 };
    // The reward a share from the album asks for: none.
    static constexpr int kShareNoBonus = 2;

    // Null when the layout "popupbasic" cannot be loaded (said in the log).
    static PopupPig* create() { return createPopup<PopupPig>(); }
    bool init() override;

    // Shows `kind` (0 to 49; out of range is logged and shows kind 0).
    void Setting(int kind);
    // Every frame: the name, the price line and the description, or "?" for an unknown kind.
    void update(float dt) override;

    std::string getClassName() const override { return "PopupPig"; }
    int getKind() const { return kind_; }

private:
    friend PopupBase;
    PopupPig() = default;
    void share(int type) const;

    int kind_ = 0;
};
