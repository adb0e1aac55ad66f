/*
 * Runs a video offer whose content comes from the Texts passed by the derived class. Setting()
 * pauses the farm and binds the two ways out, and update() redraws the texts and picture on every
 * frame, with showPrice() as the derived class's part. Both ways out release the popup's pause.
 */
#include "Classes/Popup/PopupVideoOffer.h"

#include "Classes/Pigs/GameManager.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kLayout = "popupbasic";
constexpr const char* kMovieButton = "moviebutton";

}  // namespace

bool PopupVideoOffer::init() { return initWithLayout(kLayout, true); }

void PopupVideoOffer::Setting() {
    // Each way out has to pair this with releaseFarmPause(); a new button that closes the popup
    // needs the same call.
    pauseFarm();
    bindClose("cancelbutton", [this] {
        releaseFarmPause();
        if (GameManager* gm = manager()) gm->restart();
    });
    show("buybutton", false);
    if (auto* movie = onTap(kMovieButton, [this] {
            if (GameManager* gm = manager()) {
                // The request id goes in before the video is shown, since the reward follows from
                // it.
                gm->movieRequest(texts_.movieId);
                AdUtils::showMovie();
                // The farm is stopped in its own right before the popup's pause is released below,
                // so it does not run on behind the video.
                gm->stop();
            }
            // The video's result resumes the farm.
            releaseFarmPause();
            close();
        })) {
        movie->setTag(0);
        movie->setVisible(true);
        movie->setScaleAnimeStart();
    }
    wrapText("popuptext00");
    wrapText("popuptext02");
    update(0.0f);
}

void PopupVideoOffer::update(float) {
    fitTitle(setText("itemname", texts_.title));
    showPrice();
    show("itemcount", false);
    blinkVideoButton(kMovieButton);
    setText("popuptext00", sret(localized("%s"), localized(texts_.line)));
    applySeparatorRule();
    show("popuptext01", false);
    setText("popuptext02", "※動画を見ずcloseすると居なくなっちゃうから注意!");
    showPicture("itemsilhouette", sret(localized("pigicon_%03d.png"), texts_.pictureKind));
}
