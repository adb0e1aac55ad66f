#include "engine/base/Ref.h"

#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

Ref::~Ref() = default;

void Ref::release() {
    if (referenceCount_ == 0) {
        // Releasing a dead object is a programming fault that would corrupt memory later.
        log("Ref::release: object %p has no references left", static_cast<void*>(this));
        std::abort();
    }
    if (--referenceCount_ == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

}  // namespace engine
