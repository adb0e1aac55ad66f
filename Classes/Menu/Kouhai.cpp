#include "Classes/Menu/Kouhai.h"
#include "Classes/System/Data/LocalizeManager.h"

#include <cstdio>
#include <set>
#include <utility>

#include "Classes/Menu/MenuList.h"
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Pigs/PigActorSupport.h"
#include "Classes/Popup/PopupBase.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Common/Common.h"
#include "engine/base/Log.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kMovieButton = "moviebutton";
constexpr const char* kSilhouette = "nextpigsilhouette";
constexpr const char* kBonus = "nextpigbonus";
constexpr const char* kHint = "kouhai_hint";
// The button shows the bright picture in the second half of every second.
constexpr int kBlinkFrame = 30;
// Widest the bonus may draw (design units) before it is shrunk to fit its plate.
constexpr float kBonusWidth = 200.0f;
// Widest a caption may draw inside the screen's frame.
constexpr float kCaptionWidth = 560.0f;
constexpr float kNameWidth = 190.0f;
// The bonus plate: its caption between the coin and the number's inset, and the unit after it.
constexpr float kBonusCaptionWidth = 170.0f;
constexpr float kYenWidth = 50.0f;

const char* const kHintAvailable = "1日1回、動画を見て交配しよう!";
const char* const kHintDone = "今日の交配はおしまい。また明日!";
const char* const kHintNoVideo = "動画の準備中です。少し待ってね";

}  // namespace

engine::Node* Kouhai::find(const std::string& name) const { return engine::findNodeByName(item_, name); }

void Kouhai::Setting(engine::Node* tab) {
    tab_ = tab;
    auto* list = dynamic_cast<engine::ui::ListView*>(engine::findNodeByName(tab_, sret("scroll_%d", kScreen)));
    if (!list) {
        engine::log("Kouhai: the tab window has no list \"scroll_%d\"; the mating screen is empty", kScreen);
        return;
    }
    menulist::prepare(list);
    item_ = menulist::append(list, kLayout, kItemName);
    if (!item_) return;  // the loader said why

    if (auto* button = dynamic_cast<engine::ui::Widget*>(find(kMovieButton))) {
        button->setTag(0);
        button->setSwallowTouches(false);
        button->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            if (type == engine::ui::Widget::TouchEventType::ENDED) onMovie();
        });
        if (auto* titled = dynamic_cast<engine::ui::Button*>(button))
            titled->setTitleText(localized(titled->getTitleText()));
    } else {
        engine::log("Kouhai: the layout \"%s\" has no button \"%s\"; mating cannot start", kLayout, kMovieButton);
    }
    // The static captions in the player's language, each fitted to the room it has.
    const std::pair<const char*, float> captions[] = {{"kouhai_title", kCaptionWidth},
                                                      {"kouhai_bonuscaption", kBonusCaptionWidth},
                                                      {"kouhai_yen", kYenWidth},
                                                      {"kouhai_nextcaption", kNameWidth}};
    for (const auto& [name, width] : captions)
        menulist::setFitted(find(name), localized(menulist::textOf(find(name))), width);
    menulist::setFitted(find("kouhai_description"), localized(kouhaiTable.description), kCaptionWidth);
    menulist::setFitted(find("kouhai_partnername"), localized(kouhaiTable.name), kNameWidth);
    menulist::append(list, menulist::kBlankBottom, "");
    update();
}

bool Kouhai::isAvailable() {
    GameManager* manager = GameManager::getInstance();
    if (!manager) return false;
    const std::string stored = manager->getKouhaiTime();
    checkStoredDate(stored);
    if (stored == nowtime()) return false;
    return AdUtils::isMovie();
}

void Kouhai::checkStoredDate(const std::string& stored) {
    static std::set<std::string> reported;
    int year = 0, month = 0, day = 0;
    char rest = 0;
    const bool date = stored.empty() || (std::sscanf(stored.c_str(), "%d/%d/%d%c", &year, &month, &day, &rest) == 3 &&
                                         month >= 1 && month <= 12 && day >= 1 && day <= 31);
    if (!date && reported.insert(stored).second)
        engine::log("Kouhai: the stored mating date \"%s\" is no date; mating counts as not done today",
                    stored.c_str());
}

void Kouhai::update() {
    GameManager* manager = GameManager::getInstance();
    if (!manager || !item_) return;

    // 1. The bonus of the next mating.
    menulist::setFitted(find(kBonus), numSeparate(Coin(manager->nextKouhaiPigBonus())), kBonusWidth);

    // 2. The button blinks between its dim and bright picture every half second.
    auto* button = dynamic_cast<engine::ui::Widget*>(find(kMovieButton));
    if (button)
        PopupBase::setPicture(button, manager->getFrameCounter() >= kBlinkFrame ? PopupBase::kVideoImageBright
                                                                                : PopupBase::kVideoImageDim);

    // 3. Available: touchable and pulsing; otherwise grey and still. The touch state is set
    // when it changes, so a press's own white tint is not fought every frame.
    const bool available = isAvailable();
    if (button && (!availableShown_ || available != available_)) {
        button->setTouchEnabled(available);
        if (available)
            button->setScaleAnimeStart();
        else
            button->setScaleAnimeStop();
    }
    available_ = available;
    availableShown_ = true;
    const char* hint = available ? kHintAvailable : manager->getKouhaiTime() == nowtime() ? kHintDone : kHintNoVideo;
    if (hint != hint_) {
        hint_ = hint;
        menulist::setFitted(find(kHint), localized(hint), kCaptionWidth);
    }

    // 4. The next kind as a black silhouette.
    if (auto* sprite = dynamic_cast<engine::Sprite*>(find(kSilhouette))) {
        const std::string picture = sret(localized("pigicon_%03d.png"), manager->nextKouhaiPig());
        if (picture != silhouette_) {
            silhouette_ = picture;
            PopupBase::setPicture(sprite, picture);
        }
        sprite->setColor(engine::Color3B(0, 0, 0));
    }
}

void Kouhai::onMovie() {
    GameManager* manager = GameManager::getInstance();
    if (!manager) return;
    manager->movieRequest(kMovieKouhai);
    AdUtils::showMovie();
    manager->stop();
}
