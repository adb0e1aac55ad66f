#pragma once
// The offer of a lucky pig (golden or silver): a short video for a reward, declined with
// "cancelbutton". The farm is paused while the offer is up; cancel resumes it, the video
// leaves it paused until the video's result. The background does not close it. The golden
// and silver pig popups differ only in their texts, picture and video id. Main thread only.
#include <string>

#include "Classes/Popup/PopupBase.h"

class PopupVideoOffer : public PopupBase {
public:
    bool init() override;
    // Pauses the farm, binds the buttons and refreshes once.
    void Setting();
    // Every frame: texts, the blinking video button and the picture.
    void update(float dt) override;

protected:
    struct Texts {
        const char* title;
        const char* line;  // the main line, filled into the localized "%s"
        int pictureKind;   // the pig shown
        int movieId;       // the video request the reward follows
    };
    explicit PopupVideoOffer(Texts texts) : texts_(texts) {}
    // The price line: the golden pig shows its reward, the silver pig nothing.
    virtual void showPrice() = 0;

private:
    Texts texts_;
};
