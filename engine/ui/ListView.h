#pragma once
// A scroll view whose inner container holds a row (vertical: top to bottom; horizontal: left
// to right) of item widgets with a margin between them. The inner container is resized to
// the items and laid out again whenever items come or go, and before drawing when an item
// changed its size. Items are placed by their scaled bounding box, so their anchors do not
// matter; across the row they follow the gravity (by default vertical lists align their items
// on the left, horizontal lists centre them).
#include <sys/types.h>

#include "engine/base/Vector.h"
#include "engine/ui/ScrollView.h"

namespace engine::ui {

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

    static ListView* create();
    bool init() override;

    void pushBackCustomItem(Widget* item);
    // Inserts before `index` (at the end when index is past it).
    void insertCustomItem(Widget* item, ssize_t index);
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    // Null when the index is out of range.
    Widget* getItem(ssize_t index) const;
    const Vector<Widget*>& getItems() const { return items_; }
    // -1 when the widget is no item of this list.
    ssize_t getIndex(Widget* item) const { return items_.getIndex(item); }

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return gravity_; }
    void setDirection(Direction direction) override;

    // Places the item so its point at `itemAnchor` (fractions of its size) shows at
    // `positionRatioInView` (fractions of the view, from its bottom-left), within the ends.
    void jumpToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchor);
    void scrollToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchor, float time = 1.0f);

    // Lays the items out now (done by itself after changes).
    void doLayout();
    void requestDoLayout() { layoutDirty_ = true; }
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit(Renderer& renderer, const VisitState& parent) override;

    ListView() = default;

protected:
    void onSizeChanged() override;

private:
    Vec2 itemTargetPosition(ssize_t index, const Vec2& ratio, const Vec2& anchor) const;
    bool itemsChanged() const;

    Vector<Widget*> items_;
    std::vector<Size> laidOutSizes_;  // the items' sizes at the last layout
    float margin_ = 0.0f;
    Gravity gravity_ = Gravity::LEFT;
    bool layoutDirty_ = false;
};

}  // namespace engine::ui
