#include "Classes/Popup/PopupEsa.h"

#include <cmath>
#include <deque>

#include "Classes/Pigs/Esa.h"
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Popup/PopupTutorial.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/GameData.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/base/Log.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/platform/Application.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kLayout = "popupbasic";
// Price growth per unit owned and production growth per unit, as single-precision constants.
constexpr float kPriceGrowth = 1.1f;
constexpr float kUnitGrowth = 1.03f;
// The title is fitted once to this many characters.
constexpr size_t kNameFitLength = 10;
// "popuptext00" of this many characters or more shows the separator under it.
constexpr size_t kSeparatorLength = 20;
// English texts sit lower, so the separator moves down with them.
constexpr float kEnglishSeparatorDrop = 6.0f;
// The tutorial hint that follows the first purchase.
constexpr int kBoughtHint = 10;

std::string localized(const std::string& key) { return LocalizeManager::getInstance()->getStringForKey(key); }

Coin coinFromCeil(double value) {
    if (!std::isfinite(value) || value < 0) return Coin(0);
    return Coin(std::ceil(value));
}

}  // namespace

PopupEsa* PopupEsa::create() {
    auto* popup = new PopupEsa();
    if (popup->init()) {
        popup->autorelease();
        return popup;
    }
    delete popup;
    return nullptr;
}

bool PopupEsa::init() {
    if (!Node::init()) return false;
    engine::Node* layout = engine::loader::LayoutLoader::createNode(kLayout);
    if (!layout) {
        engine::log("PopupEsa: the layout \"%s\" could not be loaded; the feed popup is not shown", kLayout);
        return false;
    }
    layout->setName("popup");
    setContentSize(layout->getContentSize());
    addChild(layout);
    scheduleUpdate();
    if (engine::Application::getInstance()->getCurrentLanguage() == engine::LanguageType::ENGLISH) {
        if (engine::Node* line = find("blueline01")) line->setPositionY(line->getPositionY() - kEnglishSeparatorDrop);
    }
    nameFitted_ = false;
    return true;
}

engine::Node* PopupEsa::find(const std::string& name) const {
    engine::Node* root = getChildByName("popup");
    if (!root) return nullptr;
    std::deque<engine::Node*> queue{root};
    while (!queue.empty()) {
        engine::Node* node = queue.front();
        queue.pop_front();
        if (node->getName() == name) return node;
        for (engine::Node* child : node->getChildren()) queue.push_back(child);
    }
    return nullptr;
}

Coin PopupEsa::unitPrice(int kind, int owned) {
    if (kind < 0 || kind >= kEsaCount) return Coin(0);
    double growth = std::pow(static_cast<double>(kPriceGrowth), owned);
    if (!(growth > 1.0)) growth = 1.0;
    const double base = GameData::getInstance()->getPrice() * static_cast<double>(esaTable[kind].ranks[0].price);
    return coinFromCeil(base * growth);
}

Coin PopupEsa::unitGain(int kind, int owned, int rank) {
    if (kind < 0 || kind >= kEsaCount) return Coin(0);
    if (rank < 0 || rank >= kEsaRankCount) rank = 0;
    double growth = std::pow(static_cast<double>(kUnitGrowth), owned + 1);
    if (!(growth > 1.0)) growth = 1.0;
    const int64_t product = esaTable[kind].mps * mpsTable[rank];
    return coinFromCeil(growth * static_cast<double>(product));
}

void PopupEsa::Setting(int kind, Esa* row) {
    if (kind < 0 || kind >= kEsaCount) {
        engine::log("PopupEsa::Setting: no feed %d; the popup sells feed 0", kind);
        kind = 0;
    }
    kind_ = kind;
    row_ = row;
    using Type = engine::ui::Widget::TouchEventType;
    if (auto* background = dynamic_cast<engine::ui::Widget*>(find("PageView_popupbasic"))) {
        background->setTouchEnabled(true);
        background->setGray(false);
        background->setButton(false);
        background->addTouchEventListener([this](engine::Ref*, Type type) {
            if (type == Type::ENDED) close();
        });
    }
    if (auto* cancel = dynamic_cast<engine::ui::Widget*>(find("cancelbutton"))) {
        cancel->setTouchEnabled(true);
        cancel->addTouchEventListener([this](engine::Ref*, Type type) {
            if (type != Type::ENDED) return;
            if (row_) row_->itemUpdate();
            close();
        });
    }
    if (auto* buyButton = dynamic_cast<engine::ui::Widget*>(find("buybutton"))) {
        buyButton->addTouchEventListener([this](engine::Ref*, Type type) {
            if (type == Type::ENDED) buy();
        });
    }
    if (engine::Node* leaflet = find("chirashibutton")) leaflet->setVisible(false);
    update(0.0f);
}

void PopupEsa::close() {
    if (GameManager* manager = GameManager::getInstance())
        manager->removeNode(this);
    else
        removeFromParent();
}

void PopupEsa::buy() {
    GameManager* manager = GameManager::getInstance();
    if (!manager) return;
    const int owned = manager->getEsaNum(kind_);
    if (owned >= kMaxUnits) return;
    // The button is only live while the coins cover the price, so the balance is not tested again.
    manager->addCoin(-unitPrice(kind_, owned));
    manager->setEsaNum(kind_, owned + 1);
    if (manager->getTutorial() == 1) {
        if (PopupTutorial* hint = PopupTutorial::create()) {
            hint->Setting(kBoughtHint);
            hint->setName("tutorial_popup10");
            manager->setPopup(hint, false);
        }
        manager->addSubTutorial();
    }
    if (manager->getEsaNum(kind_) == 1) {
        if (row_) {
            row_->itemUpdate();
            row_->startAnime();
        }
        close();
    }
}

void PopupEsa::update(float) {
    GameManager* manager = GameManager::getInstance();
    if (!manager) return;
    const int owned = manager->getEsaNum(kind_);
    int rank = manager->getEsaRank(kind_);
    if (rank < 0 || rank >= kEsaRankCount) rank = 0;
    const Coin price = unitPrice(kind_, owned);
    const EsaRankRecord& record = esaTable[kind_].ranks[rank];

    if (auto* name = dynamic_cast<engine::ui::Text*>(find("itemname"))) {
        name->setString(localized(record.name));
        if (!nameFitted_) {
            const size_t length = name->getStringLength();
            const float size = name->getFontSize();
            if (static_cast<float>(length) * size > size * static_cast<float>(kNameFitLength))
                name->setFontSize(size * static_cast<float>(kNameFitLength) / static_cast<float>(length));
            nameFitted_ = true;
        }
    }
    if (auto* text = dynamic_cast<engine::ui::Text*>(find("itemprice")))
        text->setString(sret(localized("%s"), numSeparate(price)));
    if (auto* text = dynamic_cast<engine::ui::Text*>(find("itemcount"))) text->setString(sret(localized("%d"), owned));
    if (auto* text = dynamic_cast<engine::ui::Text*>(find("popuptext00"))) {
        text->setString(sret(localized("牧場の生産力が%s円分上がる"), numSeparate(unitGain(kind_, owned, rank))));
        text->setVisible(owned != kMaxUnits);
        if (engine::Node* line = find("blueline01")) line->setVisible(text->getStringLength() >= kSeparatorLength);
    }
    if (auto* text = dynamic_cast<engine::ui::Text*>(find("popuptext02"))) text->setString(localized(record.description));

    if (auto* buyButton = dynamic_cast<engine::ui::Widget*>(find("buybutton"))) {
        if (manager->getCoin() >= price && owned < kMaxUnits) {
            buyButton->setVisible(true);
            buyButton->setTouchEnabled(true);
            if (manager->getTutorial() == 1) manager->drawHand(buyButton);
        } else if (owned >= kMaxUnits) {
            buyButton->setVisible(false);
        } else {
            buyButton->setVisible(true);
            buyButton->setTouchEnabled(false);
        }
    }
    if (auto* picture = dynamic_cast<engine::ui::ImageView*>(find("itemsilhouette"))) {
        const std::string image = sret(localized("ui_fooditem_%03d_%03d.png"), kind_, rank);
        if (picture->getTextureName() != image) picture->loadTexture(image);
    }
}
