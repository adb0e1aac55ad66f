/*
 * Names and builds, once per kind, the pictures and animations its pigs share, and holds one
 * reference to each animation until the look is destroyed.
 */
#include "Classes/Pigs/PigLook.h"

#include "Classes/Pigs/PigActorSupport.h"
#include "engine/scene/Animation.h"

PigLook::PigLook(int kind) {
    bodyFrame_ = actors::imageName("pig_%03d_%02d.png", kind, 0);
    // A walking animation per facing: frames 2d and 2d + 1.
    for (int d = 0; d < 4; ++d) {
        // For kind 7 and facing 2 these are frames 4 and 5, "pig_007_04.png" and "pig_007_05.png"
        // in the untranslated pattern. Both speeds use the same two frames.
        const std::string names[2] = {actors::imageName("pig_%03d_%02d.png", kind, 2 * d),
                                      actors::imageName("pig_%03d_%02d.png", kind, 2 * d + 1)};
        walks_[d] = actors::retainedAnimation(names, 2, kWalkFrameDelay);
        boostWalks_[d] = actors::retainedAnimation(names, 2, kBoostWalkFrameDelay);
    }

    dashFrame_ = actors::imageName("dash%03d.png", 0);
    std::string dashNames[kDashFrames];
    for (int i = 0; i < kDashFrames; ++i) dashNames[i] = actors::imageName("dash%03d.png", i);
    dash_ = actors::retainedAnimation(dashNames, kDashFrames, kDashFrameDelay);

    coinFrame_ = actors::imageName("coin_%02d.png", 0);
    std::string coinNames[kCoinFrames];
    for (int i = 0; i < kCoinFrames; ++i) coinNames[i] = actors::imageName("coin_%02d.png", i);
    coinSpin_ = actors::retainedAnimation(coinNames, kCoinFrames, kCoinFrameDelay);
}

// Each release matches the reference retainedAnimation left with this object, so whoever plays an
// animation beyond this point needs a reference of its own.
PigLook::~PigLook() {
    for (engine::Animation*& animation : walks_) ENGINE_SAFE_RELEASE_NULL(animation);
    for (engine::Animation*& animation : boostWalks_) ENGINE_SAFE_RELEASE_NULL(animation);
    ENGINE_SAFE_RELEASE_NULL(dash_);
    ENGINE_SAFE_RELEASE_NULL(coinSpin_);
}
