#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

AutoreleasePool::AutoreleasePool() { PoolManager::getInstance()->push(this); }

AutoreleasePool::~AutoreleasePool() {
    clear();
    PoolManager::getInstance()->pop();
}

void AutoreleasePool::addObject(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::clear() {
    // Swap first: a destructor run by a release may autorelease new objects (or drain again).
    std::vector<Ref*> releasing;
    releasing.swap(objects_);
    objects_.swap(spare_);
    for (Ref* object : releasing) {
        object->release();
    }
    releasing.clear();
    if (releasing.capacity() > spare_.capacity()) spare_.swap(releasing);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

PoolManager* PoolManager::getInstance() {
    // Lives for the whole process; objects left in it at exit are not worth destroying.
    static PoolManager* instance = new PoolManager();
    return instance;
}

PoolManager::PoolManager() : bottom_(AutoreleasePool::Bottom{}) {
    pools_.reserve(4);
    pools_.push_back(&bottom_);
}

bool PoolManager::isObjectInPools(const Ref* object) const {
    for (const AutoreleasePool* pool : pools_) {
        if (pool->contains(object)) {
            return true;
        }
    }
    return false;
}

void PoolManager::pop() {
    if (!pools_.empty()) {
        pools_.pop_back();
    }
}

}  // namespace engine
