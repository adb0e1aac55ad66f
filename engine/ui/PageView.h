#pragma once
// A horizontal list of pages, one view wide each, that snaps to a page: a drag released
// more than a fifth of the view away from the current page turns to the neighbour in that
// direction, otherwise it springs back. The page-turn event fires when the current page
// index has changed, once the turn has finished.
#include <functional>

#include "engine/ui/ListView.h"

namespace engine::ui {

class PageView : public ListView {
public:
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    // The share of the view width a drag must pass to turn the page.
    static constexpr float kTurnShare = 0.2f;
    // How long a turn takes.
    static constexpr float kTurnTime = 0.3f;

    static PageView* create();
    bool init() override;

    // Pages take the size of the view.
    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    const Vector<Widget*>& getPages() const { return getItems(); }

    // -1 while there are no pages.
    ssize_t getCurrentPageIndex() const;
    // Jumps to the page.
    void setCurrentPageIndex(ssize_t index);
    // Turns to the page over `time` seconds.
    void scrollToPage(ssize_t index, float time = kTurnTime);

    void addEventListener(ccPageViewCallback callback) { pageCallback_ = std::move(callback); }

    PageView() = default;

protected:
    void handleReleaseLogic(Touch* touch) override;
    void onAutoScrollEnded() override;
    void onSizeChanged() override;

private:
    ssize_t clampIndex(ssize_t index) const;
    void reportTurn();

    ssize_t current_ = 0;
    ssize_t reported_ = 0;
    ccPageViewCallback pageCallback_;
};

}  // namespace engine::ui
