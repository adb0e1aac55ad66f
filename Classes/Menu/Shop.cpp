/*
 * Builds the shop screen as a list of sections (pig house, dog house, then the feeds) and keeps
 * the look, price and pulse of their ranks in step with the game. Setting() has to run first: it
 * loads the layouts, stores pointers to their widgets in sections_ and ties the rank buttons to
 * popups. itemUpdate() then reads ranks, counts and coins from the game manager and hands each
 * section to updateHouse() or updateFeed(). Both compare with what was last shown, so a repeated
 * refresh touches few widgets. Nothing is bought here; a touch on a rank opens a popup.
 */
#include "Classes/Menu/Shop.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Pigs/PigActorSupport.h"
#include "Classes/Popup/PopupDoghouse.h"
#include "Classes/Popup/PopupPighouse.h"
#include "Classes/Popup/PopupShop.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/GameData.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/base/Log.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/scene/NodeSearch.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kList = "scroll_1";
constexpr const char* kHouseLayout = "itemshophouse";
constexpr const char* kFeedLayout = "itemshop";
constexpr const char* kBlankBottom = "blank_bottom";
constexpr const char* kFrameOwned = "ui_shopframe01.png";
// Used for the next rank whether it is locked or not; the lock picture tells the two apart.
constexpr const char* kFrameNext = "ui_shopframe00.png";
// The dog house has five ranks in a layout made for six: its sixth slot is hidden.
constexpr int kHiddenDogSlot = 5;
// A section's title keeps this much room at each end of its ribbon.
constexpr float kTitleMargin = 24.0f;

// Shrinks a text so it is no wider than `width` (its own width when it fits), from scale 1,
// so a text that gets shorter grows back.
void fitToWidth(engine::ui::Text* text, float width) {
    // A text 300 wide in a room of 240 gets scale 0.8. The test for more than 0 prevents a
    // division by zero when the text is empty and the room is negative.
    if (!text) return;
    const float rendered = text->getContentSize().width;
    text->setScale(rendered > width && rendered > 0.0f ? width / rendered : 1.0f);
}

// Accepts null, so a part absent from a layout is passed over, and writes the flag only when it
// changes.
void setVisible(engine::Node* node, bool visible) {
    if (node && node->isVisible() != visible) node->setVisible(visible);
}

engine::Node* sectionChild(engine::Node* root, const std::string& name) { return engine::findNodeByName(root, name); }

std::string slotName(const char* pattern, int slot) { return sret(pattern, slot); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------------------------

Coin Shop::feedRankPrice(int feed, int rank) {
    // The feed price is the table price times the factor from GameData, with the fraction cut off:
    // 25 at a factor of 1.5 is 37.5 and becomes 37. An unknown feed or rank costs 0, as does a
    // product that is negative or not finite.
    if (feed < 0 || feed >= kEsaCount || rank < 0 || rank >= kEsaRankCount) return Coin(0);
    const double price = GameData::getInstance()->getPrice() * static_cast<double>(esaTable[feed].ranks[rank].price);
    if (!std::isfinite(price) || price < 0) return Coin(0);
    return Coin(static_cast<int64_t>(price));
}

// House prices come straight from the table without the GameData factor, which is why a section
// can keep them once read while feed prices have to follow the factor.
Coin Shop::pigHousePrice(int rank) {
    return rank >= 0 && rank < kPighouseRankCount ? Coin(pighouseTable[rank].price) : Coin(0);
}

Coin Shop::dogHousePrice(int rank) {
    return rank >= 0 && rank < kDoghouseRankCount ? Coin(doghouseTable[rank].price) : Coin(0);
}

// Shows the two highest groups of four digits and drops the rest. 123456789 splits into 1, 2345
// and 6789 and gives "1", keta[1], "2345", keta[0]. Digits are cut, not rounded, so the text can
// be lower than the real price.
std::string Shop::shortPrice(const Coin& price) {
    if (price <= 0) return "0";
    const std::string digits = coinToString(price);
    // Groups of four digits from the right: group k is worth 10^(4k).
    const int highest = static_cast<int>((digits.size() - 1) / 4);
    // Group k ends 4k digits before the end of the text; the leading group may be shorter, hence
    // the limit at 0. The highest index uses size - 1, so eight digits give groups 1 and 0 and not
    // an empty group 2, on which stoi would throw.
    auto group = [&digits](int k) {
        const int end = static_cast<int>(digits.size()) - 4 * k;
        const int begin = std::max(end - 4, 0);
        return std::stoi(digits.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
    };
    // Group 0 has no unit, so keta starts with the unit of group 1.
    auto unit = [](int k) { return k > 0 && k <= kKetaCount ? std::string(keta[k - 1]) : std::string(); };
    std::string text = std::to_string(group(highest)) + unit(highest);
    // A second group of zero is left out: 100006789 shows just "1" and its unit. Leading zeros
    // vanish through stoi, so a group "0005" reads 5.
    if (highest > 0 && group(highest - 1) != 0) text += std::to_string(group(highest - 1)) + unit(highest - 1);
    return text;
}

// Brings a stored rank into 0 to count - 1 so that it can index tables and slots: with a count of
// 5, rank 9 becomes 4 and -1 becomes 0. The stored value itself is not changed. As refreshes
// repeat, each pair of name and rank is logged once.
int Shop::saneRank(int rank, int count, const char* what) {
    if (rank >= 0 && rank < count) return rank;
    static std::set<std::pair<std::string, int>> reported;
    const int sane = std::clamp(rank, 0, count - 1);
    if (reported.insert({what, rank}).second)
        engine::log("Shop: the stored %s %d is out of range (0 to %d); rank %d is shown", what, rank, count - 1, sane);
    return sane;
}

// ---------------------------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------------------------

bool Shop::Setting(engine::Node* tab) {
    // False means that the list is missing. A section that fails to load is logged and still ends
    // in true.
    list_ = dynamic_cast<engine::ui::ListView*>(engine::findNodeByName(tab, kList));
    if (!list_) {
        engine::log("Shop: the tab window has no list \"%s\"; the shop screen is empty", kList);
        return false;
    }
    list_->setGray(false);
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    // Room is reserved up front because addSection() returns a pointer into this vector; growing
    // past the reserve would move the sections and leave such pointers dangling.
    sections_.reserve(kSectionCount);

    // The order of the addSection() calls matters: itemUpdate() and getSection() know a section by
    // its position alone.
    if (Section* pig = addSection(kHouseLayout, "pighouse", kHouseSlots)) {
        for (int rank = 0; rank < kHouseSlots; ++rank) {
            // The rank is captured by value and the shop as a plain pointer, so the shop has to
            // outlive the button's listener.
            bindButton(pig->slots[rank], [this, rank] {
                PopupPighouse* popup = PopupPighouse::create();
                if (!popup) return;  // the popup said why
                popup->Setting(rank, this);
                if (GameManager* manager = GameManager::getInstance()) manager->setPopup(popup, false);
            });
        }
    }
    if (Section* dog = addSection(kHouseLayout, "doghouse", kHouseSlots)) {
        for (int rank = 0; rank < kHouseSlots; ++rank) {
            bindButton(dog->slots[rank], [this, rank] {
                PopupDoghouse* popup = PopupDoghouse::create();
                if (!popup) return;
                popup->Setting(rank, this);
                if (GameManager* manager = GameManager::getInstance()) manager->setPopup(popup, false);
            });
        }
        setVisible(sectionChild(dog->root, slotName("bg_shopitem%02d", kHiddenDogSlot)), false);
        setVisible(dog->slots[kHiddenDogSlot].button, false);
    }
    for (int feed = 0; feed < kEsaCount; ++feed) {
        Section* section = addSection(kFeedLayout, "itemshop", kFeedSlots);
        // Stopping, not skipping, keeps the feed number equal to the position minus
        // kFirstFeedItem; a gap would show one feed's data under another's pictures.
        if (!section) break;
        for (int rank = 0; rank < kFeedSlots; ++rank) {
            Slot& slot = section->slots[rank];
            PopupBase::setPicture(slot.button, actors::imageName("ui_fooditem_%03d_%03d.png", feed, rank));
            bindButton(slot, [this, feed, rank] {
                PopupShop* popup = PopupShop::create();
                if (!popup) return;
                popup->Setting(feed, rank, this);
                if (GameManager* manager = GameManager::getInstance()) manager->setPopup(popup, false);
            });
        }
    }
    // The spacer goes into the list but not into sections_, so refreshes and getSection() pass it
    // by.
    if (engine::Node* blank = engine::loader::LayoutLoader::createNode(kBlankBottom)) {
        engine::ui::Widget* wrapper = engine::ui::Widget::create();
        wrapper->setContentSize(blank->getContentSize());
        wrapper->addChild(blank);
        list_->pushBackCustomItem(wrapper);
    }
    // The first refresh fills in titles, prices and looks, which the steps above leave unset.
    itemUpdate();
    return true;
}

// Looks up a section's widgets once and keeps the pointers, so refreshes need no search for them.
// The result points into sections_; null means that the layout failed to load and nothing was
// added.
Shop::Section* Shop::addSection(const char* layout, const char* name, int slots) {
    engine::Node* root = engine::loader::LayoutLoader::createNode(layout);
    if (!root) {
        engine::log("Shop: the layout \"%s\" could not be loaded; the shop lists no more sections", layout);
        return nullptr;
    }
    root->setName(name);
    engine::ui::Widget* wrapper = engine::ui::Widget::create();
    wrapper->setContentSize(root->getContentSize());
    wrapper->addChild(root);
    list_->pushBackCustomItem(wrapper);

    Section& section = sections_.emplace_back();
    section.root = root;
    section.title = dynamic_cast<engine::ui::Text*>(sectionChild(root, "shop_text"));
    section.slots.resize(static_cast<size_t>(slots));
    for (int i = 0; i < slots; ++i) {
        Slot& slot = section.slots[static_cast<size_t>(i)];
        // Slot numbers start at 0 and are padded to two digits, so slot 3 is "shopitembutton03". A
        // node that is absent or of another type leaves a null pointer, which the refresh code
        // checks for.
        slot.button = dynamic_cast<engine::ui::Button*>(sectionChild(root, slotName("shopitembutton%02d", i)));
        slot.frame = sectionChild(root, slotName("purchased%02d", i));
        slot.lock = sectionChild(root, slotName("shoplock%02d", i));
        slot.cover = sectionChild(root, slotName("closeditem%02d", i));
        slot.info = dynamic_cast<engine::ui::Text*>(sectionChild(root, slotName("shopinfo%02d", i)));
        // The placeholder only measured the room the line has (see showSlot).
        if (slot.info) {
            slot.info->setString("");
            slot.info->setVisible(false);
        }
        if (!slot.button) engine::log("Shop: the layout \"%s\" has no button %d; that rank is not offered", layout, i);
    }
    return &section;
}

void Shop::bindButton(Slot& slot, std::function<void()> open) {
    if (!slot.button) return;
    // A drag that starts on a rank scrolls the list; a rank makes no press sound of its own.
    slot.button->setSwallowTouches(false);
    // Both settings have to be made per button, as the two houses and the feeds all come through
    // here.
    slot.button->setButton(false);
    slot.button->addTouchEventListener([open = std::move(open)](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        // Other touch phases are ignored, so the popup opens on release and not on the first
        // contact.
        if (type == engine::ui::Widget::TouchEventType::ENDED) open();
    });
}

// Positions count from 0 in the order the sections were added; one outside the list gives null.
engine::Node* Shop::getSection(int item) const {
    return item >= 0 && item < static_cast<int>(sections_.size()) ? sections_[static_cast<size_t>(item)].root : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The refresh
// ---------------------------------------------------------------------------------------------

void Shop::itemUpdate() {
    GameManager* manager = GameManager::getInstance();
    if (!manager) return;
    // The position decides the kind of section: the item at kFirstFeedItem + 3 is feed 3. House
    // ranks pass through saneRank() here, while updateFeed() checks its own.
    for (size_t item = 0; item < sections_.size(); ++item) {
        Section& section = sections_[item];
        if (item == kPigHouseItem)
            updateHouse(section, saneRank(manager->getPigHouseRank(), kPighouseRankCount, "pig-house rank"), false);
        else if (item == kDogHouseItem)
            updateHouse(section, saneRank(manager->getDogHouseRank(), kDoghouseRankCount, "dog-house rank"), true);
        else
            updateFeed(section, static_cast<int>(item) - kFirstFeedItem);
    }
}

void Shop::setTitle(Section& section, const std::string& text) {
    // The unfitted text is compared, so the measuring and scaling below run only for a new title.
    // A root 600 wide leaves 552 for it.
    if (!section.title || section.titleText == text) return;
    section.titleText = text;
    section.title->setString(text);
    fitToWidth(section.title, section.root->getContentSize().width - 2.0f * kTitleMargin);
}

void Shop::showSlot(Slot& slot, RankLook look, const std::string& info) {
    // The first call is let through whatever the look, since a fresh slot's stored look says
    // nothing about its widgets. CLOSED shows the cover and hides frame, lock and button; the
    // other looks do the reverse, except that the lock is for LOCKED alone. A locked rank can
    // still be touched and opens its popup.
    if (!slot.looked || slot.look != look) {
        slot.looked = true;
        slot.look = look;
        const bool open = look != RankLook::CLOSED;
        if (slot.frame) {
            setVisible(slot.frame, open);
            if (open) PopupBase::setPicture(slot.frame, look == RankLook::OWNED ? kFrameOwned : kFrameNext);
        }
        setVisible(slot.lock, look == RankLook::LOCKED);
        setVisible(slot.cover, !open);
        if (slot.button) {
            slot.button->setVisible(open);
            if (slot.button->isTouchEnabled() != open) slot.button->setTouchEnabled(open);
        }
    }
    // Compared apart from the look, because the text can change while the look stays, as when the
    // units still to buy go down or the price factor moves.
    if (slot.info && info != slot.infoText) {
        slot.infoText = info;
        slot.info->setString(info);
        setVisible(slot.info, !info.empty());
        // The layout's placeholder text gives the room the text has (recorded when loaded).
        fitToWidth(slot.info, slot.info->getFitWidth());
    }
}

void Shop::setPulse(Slot& slot, bool pulse) {
    const int wanted = pulse ? 1 : 0;
    // Refreshes call this again and again; the stored state lets the animation start or stop only
    // on a real change.
    if (!slot.button || slot.pulse == wanted) return;
    slot.pulse = wanted;
    if (pulse)
        slot.button->setScaleAnimeStart();
    else
        slot.button->setScaleAnimeStop();
}

// Ranks up to the current one are owned, the one after it is on offer and the rest are covered.
// With rank 2, slots 0 to 2 are OWNED, slot 3 is NEXT and the later ones are CLOSED.
void Shop::updateHouse(Section& section, int rank, bool dogHouse) {
    const int ranks = dogHouse ? kDoghouseRankCount : kPighouseRankCount;
    // Empty prices mark a section that has not been prepared, and the code below indexes them, so
    // this has to come first.
    if (section.prices.empty()) prepareHouse(section, dogHouse);
    const Coin coins = GameManager::getInstance()->getCoin();
    if (rank != section.shownRank) {
        section.shownRank = rank;
        const char* name = dogHouse ? doghouseTable[rank].name : pighouseTable[rank].name;
        setTitle(section, sret(localized("[%s]"), localized(name)));
        for (int i = 0; i < ranks; ++i) {
            Slot& slot = section.slots[static_cast<size_t>(i)];
            if (i <= rank) {
                showSlot(slot, RankLook::OWNED, "");
                setPulse(slot, false);
            } else if (i == rank + 1) {
                showSlot(slot, RankLook::NEXT,
                         sret(localized("%s円"), shortPrice(section.prices[static_cast<size_t>(i)])));
            } else {
                showSlot(slot, RankLook::CLOSED, "");
            }
        }
    }
    // Kept outside the rank check because coins change while the rank stays. At the top rank there
    // is no next slot and nothing to pulse.
    if (rank + 1 < ranks) {
        const auto next = static_cast<size_t>(rank + 1);
        setPulse(section.slots[next], pulses(coins, section.prices[next]));
    }
}

// Filling section.prices is also what keeps updateHouse() from calling this a second time.
void Shop::prepareHouse(Section& section, bool dogHouse) {
    const int ranks = dogHouse ? kDoghouseRankCount : kPighouseRankCount;
    for (int i = 0; i < ranks; ++i) section.prices.push_back(dogHouse ? dogHousePrice(i) : pigHousePrice(i));
    // The pictures of the ranks never change: they are set once.
    for (int i = 0; i < ranks; ++i)
        PopupBase::setPicture(section.slots[static_cast<size_t>(i)].button,
                              actors::imageName(dogHouse ? "ui_doghouse_%03d.png" : "ui_pighouse_%03d.png", i));
    // What follows adapts the shared house layout to the dog house; the pig house uses all of it.
    if (!dogHouse) return;
    // Five stars at most, and no sixth slot at all.
    for (int i = 0; i < kHouseSlots; ++i)
        setVisible(sectionChild(section.root, sret("star%02d_%d", i, kHiddenDogSlot)), false);
    // The first number in a star's name is the slot and the second the star: the loop above hides
    // star00_5, star01_5 and so on, this one star05_0, star05_1 and so on.
    for (int d = 0; d < kHouseSlots; ++d)
        setVisible(sectionChild(section.root, sret("star%02d_%d", kHiddenDogSlot, d)), false);
    // updateHouse() goes through the dog house's five ranks only, so showSlot() does not bring
    // this slot back.
    Slot& hidden = section.slots[kHiddenDogSlot];
    setVisible(hidden.frame, false);
    setVisible(hidden.lock, false);
    setVisible(hidden.cover, false);
    setVisible(hidden.info, false);
    setVisible(hidden.button, false);
}

void Shop::updateFeed(Section& section, int feed) {
    GameManager* manager = GameManager::getInstance();
    const int rank = saneRank(manager->getEsaRank(feed), kEsaRankCount, "feed rank");
    // A negative count is raised to 0, which also leaves -1 free to mean "not locked" in lockCount
    // below.
    const int count = std::max(manager->getEsaNum(feed), 0);
    const double factor = GameData::getInstance()->getPrice();
    // Runs on the first refresh and whenever the price factor differs from the one the prices were
    // made with.
    if (section.prices.empty() || section.priceFactor != factor) {
        section.priceFactor = factor;
        section.prices.clear();
        for (int l = 0; l < kEsaRankCount; ++l) section.prices.push_back(feedRankPrice(feed, l));
        // A checked rank is at least 0, so -1 forces the slots to be drawn again with the new
        // prices.
        section.shownRank = -1;  // the prices shown change
        setTitle(section, sret(localized("%sのえさのグレードアップ"), localized(esaTable[feed].category)));
    }
    const int next = rank + 1;
    // The next rank opens once the count reaches its requirement: with 50 needed, 30 is locked and
    // shows 20 to go, and 50 is open.
    const bool locked = next < kFeedSlots && count < unlockRequirement(feed, next);
    // Only the count's effect on the lock matters to the look, and its remaining units.
    const int lockCount = locked ? count : -1;
    // While the next rank is locked, each change of the count redraws the text. Once it is open
    // lockCount stays -1, so buying more units redraws nothing.
    if (rank != section.shownRank || lockCount != section.shownCount) {
        section.shownRank = rank;
        section.shownCount = lockCount;
        for (int l = 0; l < kFeedSlots; ++l) {
            Slot& slot = section.slots[static_cast<size_t>(l)];
            if (l <= rank) {
                showSlot(slot, RankLook::OWNED, "");
                setPulse(slot, false);
            } else if (l == next && locked) {
                // The lock and the units still to buy; the pulse is left as it was.
                showSlot(slot, RankLook::LOCKED,
                         sret(localized("あと%d個で解放"), static_cast<int>(unlockRequirement(feed, l) - count)));
            } else if (l == next) {
                showSlot(slot, RankLook::NEXT,
                         sret(localized("%s円"), shortPrice(section.prices[static_cast<size_t>(l)])));
            } else {
                showSlot(slot, RankLook::CLOSED, "");
            }
        }
    }
    // Checked on each refresh, since coins change without a redraw; a locked rank is left out
    // however many coins there are.
    if (next < kFeedSlots && !locked) {
        const auto at = static_cast<size_t>(next);
        setPulse(section.slots[at], pulses(manager->getCoin(), section.prices[at]));
    }
}
