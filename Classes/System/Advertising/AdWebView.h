#pragma once
// The node that stands for the banner ad, which the host draws: creating it asks the host
// for the banner, destroying it asks the host to remove it.
#include "engine/scene/Node.h"

class AdWebView : public engine::Node {
public:
    static AdWebView* create();
    bool init() override;
    ~AdWebView() override;

    // The banner's offset from the bottom: (int)((visible height - 1136) * 0.5) + 100.
    static int bannerOffset(float visibleHeight);
};
