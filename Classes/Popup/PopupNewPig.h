#pragma once
// Announces a pig kind the player has not had before (tapped on the pasture, or born from
// the mating): its picture, name and discovery bonus of 50 times its shipping price. "next"
// asks, in an alert, whether to share on Twitter, watch a video or cancel; every choice pays
// the bonus once, a watched video or a finished share pays it a second time. The farm is
// paused while the popup is up. Main thread only.
#include <memory>
#include <string>

#include "Classes/Pigs/Coin.h"
#include "Classes/Popup/PopupBase.h"

class PopupNewPig : public PopupBase {
public:
    // The alert's buttons, in the order shown.
    enum Choice { kTwitter = 0, kMovie = 1, kCancel = 2 };

    // Null when the layout "popupnewpig" cannot be loaded (said in the log).
    static PopupNewPig* create() { return createPopup<PopupNewPig>(); }
    bool init() override;
    ~PopupNewPig() override;

    // Announces `kind` (0 to 49; out of range is logged and shows kind 0); `fromMating` puts
    // the new pig on the farm once a choice is made.
    void Setting(int kind, bool fromMating);
    // Every frame: the kind's name.
    void update(float dt) override;

    std::string getClassName() const override { return "PopupNewPig"; }
    int getKind() const { return kind_; }
    bool isFromMating() const { return fromMating_; }
    // 50 times the kind's shipping price (kind 42's for the golden pig).
    static Coin discoveryBonus(int kind);

    // Lets the game manager open it for new kinds.
    static void registerFactory();

protected:
    // The back key counts as the cancel choice: the bonus is paid, a mating pig still comes
    // and the farm resumes.
    void onBackKeyClose() override;

private:
    friend PopupBase;
    PopupNewPig() = default;
    void askChoice();
    // What a choice does, once whatever way it comes.
    void answer(int choice);

    int kind_ = 0;
    bool fromMating_ = false;
    Coin bonus_ = 0;
    bool asking_ = false;
    bool answered_ = false;
    // The alert answers later, possibly after the popup is gone: it reaches the popup
    // through this handle, which the destructor clears.
    std::shared_ptr<PopupNewPig*> handle_ = std::make_shared<PopupNewPig*>(this);
};
