/*
 * Shows one feed's row in the feed list and opens the feed popup from its two buttons. create()
 * loads the layout, Setting() binds the row to a feed and chooses between closed shutters and an
 * open row, and from then on update() reads the count and rank from GameManager and carries them
 * into the texts, the price colour and the pile. Widgets are found by name and kept until the tree
 * stamp changes; the count and rank last shown are kept as well, so a frame without a change costs
 * little. The number functions and pileLayout() are static and use no row state.
 */
#include "Classes/Menu/Esa.h"

#include <algorithm>
#include <cmath>

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Popup/PopupEsa.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/Random.h"
#include "Classes/System/Data/GameData.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kLayout = "foodmarket";
// Labels longer than these (in characters) are shrunk once to fit.
constexpr size_t kPriceFitLength = 13;
constexpr size_t kMoneyFitLength = 30;
// A first price the coins pay for, and one they do not (both outlined dark on the wood).
const engine::Color4B kAffordable(150, 240, 120, 255);
const engine::Color4B kTooDear(255, 120, 100, 255);
// The growth of a feed's production per unit owned, as the production sum uses it.
constexpr float kUnitGrowth = 1.03f;
// A drag longer than this (design units) lets the menu's face rest again.
constexpr float kFaceDragDistance = 5.0f;
// The shutters' slide.
constexpr float kShutterSeconds = 0.4f;

}  // namespace

// The row is handed out autoreleased, so the caller has to add it to a parent to keep it;
// GUIMenu::EsaInit() puts it in a wrapper widget. A row whose init() fails has not been
// autoreleased yet and is deleted here.
Esa* Esa::create() {
    auto* row = new Esa();
    if (row->init()) {
        row->autorelease();
        return row;
    }
    delete row;
    return nullptr;
}

bool Esa::init() {
    if (!Node::init()) return false;
    engine::Node* layout = engine::loader::LayoutLoader::addLayoutTo(this, kLayout, "foodmarket");
    if (!layout) {
        engine::log("Esa: the layout \"%s\" could not be loaded; the feed row is not shown", kLayout);
        return false;
    }
    priceFitted_ = false;
    moneyFitted_ = false;
    // No real count or rank is -1, so the first update() after this sees a change and writes the
    // texts.
    shownCount_ = shownRank_ = -1;
    scheduleUpdate();
    return true;
}

// Searches for the widgets again only when the tree stamp has moved. A widget that is missing or
// of another type is stored as null and stays null until the next stamp, so callers test each
// pointer before use.
const Esa::FrameWidgets& Esa::frameWidgets() const {
    if (widgets_.stamp != getTreeStamp()) {
        widgets_.money = dynamic_cast<engine::ui::Text*>(find("marketmoneycount"));
        widgets_.firstBuy = dynamic_cast<engine::ui::Widget*>(find("firstbuy"));
        widgets_.firstPrice = dynamic_cast<engine::ui::Text*>(find("secret_foodprice"));
        widgets_.item = find("item");
        widgets_.stamp = getTreeStamp();
    }
    return widgets_;
}

// Looks below the "foodmarket" layout node only. The node itself is fetched again on a new stamp,
// before the search, so that the search does not start from a node of an older tree.
engine::Node* Esa::find(const std::string& name) const {
    if (getTreeStamp() != marketStamp_) {
        market_ = getChildByName("foodmarket");
        marketStamp_ = getTreeStamp();
    }
    return finder_.find(market_, name);
}

// ---------------------------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------------------------

Coin Esa::production(int index, int count, int rank) {
    // A feed with no units adds nothing, and leaving here also keeps a bad index away from the
    // table.
    if (index < 0 || index >= kEsaCount || count <= 0) return Coin(0);
    rank = std::clamp(rank, 0, kEsaRankCount - 1);
    const int64_t product = esaTable[index].mps * mpsTable[rank];
    // The growth depends on the whole count and applies to every unit, so a second unit adds more
    // than the first did. With a product of 100, one unit gives 103; two units give 100 * 1.03^2 =
    // 106.09, rounded up to 107 each, 214 in all.
    const double growth = std::pow(static_cast<double>(kUnitGrowth), count);
    // Rounding comes before the multiplication by the count. Rounding the total instead would turn
    // the 214 above into 213.
    double unit = std::ceil(static_cast<double>(product) * growth);
    // A very large count drives pow() to infinity, which has no whole-number value to convert, so
    // the unit is held at the largest double.
    if (!std::isfinite(unit)) unit = DBL_MAX;
    const long double total = static_cast<long double>(count) * static_cast<long double>(unit);
    return Coin(total);
}

namespace {

// The first price before it becomes a coin amount (converting costs more than the rest);
// -1 for no feed.
double firstPriceAmount(int index) {
    // The -1 keeps "no feed" apart from a price of zero; firstPrice() turns it into 0 coins.
    if (index < 0 || index >= kEsaCount) return -1.0;
    // The table price is scaled by GameData's price factor and rounded up: a factor of 0.9 on a
    // table price of 15 gives 13.5, so 14.
    return std::ceil(GameData::getInstance()->getPrice() * static_cast<double>(esaTable[index].ranks[0].price));
}

}  // namespace

Coin Esa::firstPrice(int index) {
    const double price = firstPriceAmount(index);
    if (!std::isfinite(price) || price < 0) return Coin(0);
    return Coin(price);
}

// Breaks the count into hundreds, tens and ones, drawn at scales 1, 0.75 and 0.5, each group at
// most three columns wide and stacked upwards in rows. For 123 the base is 5.75 - (1 + 1.5 + 1.5)
// = 1.75, and six pieces follow: the hundred at x 46.75, the tens at 193 and 125.5, the ones at
// 339.25, 294.25 and 249.25.
std::vector<Esa::PilePiece> Esa::pileLayout(int count) {
    std::vector<PilePiece> pieces;
    if (count <= 0) return pieces;
    const int hundreds = count / 100;
    const int tens = (count % 100) / 10;
    const int ones = count % 10;
    // The start moves left a little for each column in use; the min() calls stop tens and ones
    // from counting beyond their three columns.
    const float base = 5.75f - (static_cast<float>(hundreds) + 0.75f * static_cast<float>(std::min(tens, 3)) +
                                0.5f * static_cast<float>(std::min(ones, 3)));
    // Counts down so that the upper rows are added first and the bottom row last; the tens and
    // ones below do the same.
    for (int i = hundreds - 1; i >= 0; --i)
        pieces.push_back(
                {base + 45.0f + static_cast<float>(i % 3) * 90.0f, 45.0f + static_cast<float>(i / 3) * 20.0f, 1.0f});
    // Further hundreds go into higher rows, so the width stops at three columns: five hundreds
    // take 270, the same as three.
    const float widthHundreds = 90.0f * static_cast<float>(std::min(hundreds, 3));
    for (int j = tens - 1; j >= 0; --j)
        pieces.push_back({base + 33.75f + widthHundreds + static_cast<float>(j % 3) * 67.5f,
                          33.75f + static_cast<float>(j / 3) * 8.0f, 0.75f});
    const float widthTens = 67.5f * static_cast<float>(std::min(tens, 3));
    for (int k = ones - 1; k >= 0; --k)
        pieces.push_back({base + widthHundreds + widthTens + 22.5f + static_cast<float>(k % 3) * 45.0f,
                          22.5f + static_cast<float>(k / 3) * 15.0f, 0.5f});
    return pieces;
}

// ---------------------------------------------------------------------------------------------
// Setting and the frame
// ---------------------------------------------------------------------------------------------

void Esa::Setting(int index) {
    if (index < 0 || index >= kEsaCount) {
        engine::log("Esa::Setting: no feed %d; the row shows feed 0", index);
        index = 0;
    }
    index_ = index;
    GameManager* manager = GameManager::getInstance();

    if (auto* order = dynamic_cast<engine::ui::Widget*>(find("foodorderbutton"))) {
        order->setTouchEnabled(true);
        // The button is captured along with the row because onButton() needs its touch positions
        // and its parent.
        order->addTouchEventListener([this, order](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            onButton(order, static_cast<int>(type), false);
        });
    }

    // Without a manager the feed counts as never bought, and the shutters are shown.
    const int count = manager ? manager->getEsaNum(index_) : 0;
    if (count < 1) {
        if (engine::Node* left = find("foodshutter_l")) left->setVisible(true);
        if (engine::Node* right = find("foodshutter_r")) right->setVisible(true);
        // What the feed is, greyed on the left shutter: its picture, name and what one unit
        // adds to production.
        const std::string picture = sret(localized("food/ui_fooditem_%03d_%03d.png"), index_, 0);
        if (auto* preview = dynamic_cast<engine::Sprite*>(find("secret_foodpicture"))) preview->setTexture(picture);
        if (auto* name = dynamic_cast<engine::ui::Text*>(find("secret_foodname"))) {
            name->setString(localized(esaTable[index_].ranks[0].name));
            name->fit();
        }
        if (auto* effect = dynamic_cast<engine::ui::Text*>(find("secret_foodeffect"))) {
            effect->setString("+" + numSeparate(production(index_, 1, 0)));
            effect->fit();
        }
        if (auto* price = dynamic_cast<engine::ui::Text*>(find("secret_foodprice"))) {
            price->setString(numSeparate(firstPrice(index_)));
            const size_t length = price->getStringLength();
            // The font shrinks in proportion to the excess length: a price of 20 characters at
            // size 26 becomes 26 * 13 / 20 = 16.9. The flag is set even when nothing was shrunk,
            // so the size is settled once and cannot shrink step by step.
            if (!priceFitted_ && length > kPriceFitLength)
                price->setFontSize(price->getFontSize() * static_cast<float>(kPriceFitLength) /
                                   static_cast<float>(length));
            priceFitted_ = true;
        }
        // Whether this button takes touches is not decided here; update() sets that from the
        // tutorial phase.
        if (auto* first = dynamic_cast<engine::ui::Widget*>(find("firstbuy"))) {
            first->addTouchEventListener([this, first](engine::Ref*, engine::ui::Widget::TouchEventType type) {
                onButton(first, static_cast<int>(type), true);
            });
        }
    } else {
        if (engine::Node* left = find("foodshutter_l")) left->setVisible(false);
        if (engine::Node* right = find("foodshutter_r")) right->setVisible(false);
    }
    itemUpdate();
    // Fills the texts and button state at once, so the row does not wait for its first frame.
    update(0.0f);
}

void Esa::update(float) {
    GameManager* manager = GameManager::getInstance();
    if (!manager) return;
    const int count = manager->getEsaNum(index_);
    const int rank = std::clamp(manager->getEsaRank(index_), 0, kEsaRankCount - 1);

    engine::ui::Text* money = frameWidgets().money;
    // The texts follow from the count and the rank alone.
    if (count != shownCount_ || rank != shownRank_) {
        // Recorded before the widgets are looked up, so a missing text is not searched for again
        // on every frame.
        shownCount_ = count;
        shownRank_ = rank;
        if (auto* text = dynamic_cast<engine::ui::Text*>(find("marketfoodcount")))
            text->setString(sret(localized("%d"), count));
        if (auto* text = dynamic_cast<engine::ui::Text*>(find("markettext07")))
            text->setString(sret(localized("%s"), localized(esaTable[index_].ranks[rank].name)));
        if (money) money->setString("+" + numSeparate(production(index_, count, rank)));
    }

    if (engine::ui::Widget* first = frameWidgets().firstBuy) {
        const int phase = manager->getTutorial();
        // Phase 0 locks the button on every row, phase 1 frees it on feed 0 alone and points the
        // hand at it, and later phases free it everywhere.
        if (phase == 0) {
            first->setTouchEnabled(false);
        } else if (phase == 1) {
            if (index_ == 0) {
                manager->drawHand(first);
                first->setTouchEnabled(true);
            } else {
                first->setTouchEnabled(false);
            }
        } else {
            first->setTouchEnabled(true);
        }
    }

    // The first price reads green when the coins pay for it and red while they do not.
    if (count < 1) {
        if (engine::ui::Text* price = frameWidgets().firstPrice) {
            const double amount = firstPriceAmount(index_);
            // Comparing the plain double avoids building a Coin each frame. The stored amount
            // starts at -1, so the first real price is converted straight away.
            if (amount != comparedPriceAmount_) {
                comparedPriceAmount_ = amount;
                comparedPrice_ = firstPrice(index_);
            }
            price->setTextColor(manager->getCoin() >= comparedPrice_ ? kAffordable : kTooDear);
        }
    }

    // Has to come after the text is set above, since it measures that text. A text of 45
    // characters gets 30/45, two thirds, of its font size.
    if (money && !moneyFitted_) {
        const size_t length = money->getStringLength();
        if (length > kMoneyFitLength)
            money->setFontSize(money->getFontSize() * static_cast<float>(kMoneyFitLength) / static_cast<float>(length));
        moneyFitted_ = true;
    }
    itemUpdate();
}

void Esa::itemUpdate() {
    GameManager* manager = GameManager::getInstance();
    engine::Node* item = frameWidgets().item;
    if (!manager || !item) return;
    const int count = manager->getEsaNum(index_);
    const int rank = std::clamp(manager->getEsaRank(index_), 0, kEsaRankCount - 1);
    // The pile looks the same until the count or the rank changes, so it is rebuilt then only.
    if (count == pileCount_ && rank == pileRank_) return;
    // Stored before the sprites are made, so a missing picture is tried once per change and not on
    // every frame.
    pileCount_ = count;
    pileRank_ = rank;
    // The whole pile goes, because one more unit can regroup it: from 9 to 10 units, nine small
    // pictures become one larger one and the base moves from 4.25 to 5.
    item->removeAllChildren();
    const std::string picture = sret(localized("food/ui_fooditem_%03d_%03d.png"), index_, rank);
    for (const PilePiece& piece : pileLayout(count)) {
        engine::Sprite* sprite = engine::Sprite::create(picture);
        if (!sprite) return;  // the sprite said which picture is missing; one line is enough
        sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        sprite->setScale(piece.scale);
        sprite->setPosition(piece.x, piece.y);
        item->addChild(sprite);
    }
}

void Esa::startAnime() {
    GameManager* manager = GameManager::getInstance();
    // Call this once GameManager already counts the purchase. Setting() left the shutters visible
    // for an unbought feed and update() does not touch them, so this slide is what uncovers the
    // row.
    if (!manager || manager->getEsaNum(index_) != 1) return;
    if (engine::Node* left = find("foodshutter_l"))
        left->runAction(engine::MoveBy::create(kShutterSeconds, engine::Vec2(-left->getContentSize().width, 0)));
    if (engine::Node* right = find("foodshutter_r"))
        right->runAction(engine::MoveBy::create(kShutterSeconds, engine::Vec2(right->getContentSize().width, 0)));
}

// ---------------------------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------------------------

void Esa::setFace(bool pressed) {
    engine::Node* header = this;
    // The climb relies on the exact nesting of row, wrapper, list and tab header. Another level in
    // between would make the lookup below miss, and the face would then simply stay as it is.
    for (int i = 0; i < 4 && header; ++i) header = header->getParent();
    if (!header) return;
    auto* face = dynamic_cast<engine::Sprite*>(header->getChildByName("ui_tabpig"));
    if (!face) return;
    const int number = pressed ? Random::getRandom(4, 1) : 0;
    face->setTexture(sret(localized("ui_tabpig%02d.png"), number));
}

// Serves both buttons; firstBuy only decides whether the tutorial's hand may have to go. The popup
// opens on release, while a cancelled touch opens nothing.
void Esa::onButton(engine::ui::Widget* button, int type, bool firstBuy) {
    using Type = engine::ui::Widget::TouchEventType;
    switch (static_cast<Type>(type)) {
        case Type::BEGAN:
            setFace(true);
            break;
        case Type::MOVED:
            // Measured from where the touch began, so many tiny moves add up to a drag once they
            // lead far enough away.
            if (button->getTouchMovePosition().distance(button->getTouchBeganPosition()) > kFaceDragDistance)
                setFace(false);
            break;
        case Type::ENDED:
            // The same conditions under which update() draws the hand: feed 0 in phase 1. The hand
            // is looked for among the button's siblings.
            if (firstBuy && index_ == 0) {
                GameManager* manager = GameManager::getInstance();
                if (manager && manager->getTutorial() == 1) {
                    if (engine::Node* parent = button->getParent())
                        if (engine::Node* hand = parent->getChildByName("hand")) hand->removeFromParent();
                }
            }
            openPopup();
            setFace(false);
            break;
        case Type::CANCELED:
            break;
    }
}

void Esa::openPopup() {
    GameManager* manager = GameManager::getInstance();
    if (!manager) return;
    PopupEsa* popup = PopupEsa::create();
    if (!popup) return;  // the popup said why
    // The popup gets its feed and this row before the manager takes it over.
    popup->Setting(index_, this);
    manager->setPopup(popup, false);
}
