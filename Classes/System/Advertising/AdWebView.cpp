/*
 * Ties the host's banner to a scene node: init requests it at an offset derived from the visible
 * height, and the destructor has it removed.
 */
#include "Classes/System/Advertising/AdWebView.h"

#include "Classes/System/Advertising/AdUtils.h"
#include "engine/director/Director.h"
#include "host/HostBridge.h"

AdWebView* AdWebView::create() {
    auto* view = new AdWebView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool AdWebView::init() {
    if (!Node::init()) return false;
    float height = engine::Director::getInstance()->getVisibleSize().height;
    host::callVoid("ironBanner", "(I)V", {int32_t{bannerOffset(height)}});
    return true;
}

AdWebView::~AdWebView() { AdUtils::destroyBanner(); }

// A height of 1336 gives 100 + 100 = 200; the cast truncates toward zero.
int AdWebView::bannerOffset(float visibleHeight) { return static_cast<int>((visibleHeight - 1136.0f) * 0.5f) + 100; }
