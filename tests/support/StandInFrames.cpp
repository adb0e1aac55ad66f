/*
 * Fills the shared sprite frame cache with a separate frame for each name, all of the same size
 * and cut from the same picture name.
 */
#include "tests/support/StandInFrames.h"

#include "engine/math/Rect.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace testsupport {

void addStandInFrames(const std::vector<std::string>& names, float w, float h) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const std::string& name : names)
        cache->addSpriteFrame(engine::SpriteFrame::create("standin.png", engine::Rect(0, 0, w, h)), name);
}

}  // namespace testsupport
