#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

AutoreleasePool::AutoreleasePool() { PoolManager::getInstance()->push(this); }

AutoreleasePool::~AutoreleasePool() {
    clear();
    PoolManager::getInstance()->pop();
}

void AutoreleasePool::addObject(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::clear() {
    // Swap first: a destructor run by a release may autorelease new objects.
    std::vector<Ref*> releasing;
    releasing.swap(_objects);
    for (Ref* object : releasing) {
        object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

PoolManager* PoolManager::getInstance() {
    // Lives for the whole process; objects left in it at exit are not worth destroying.
    static PoolManager* instance = new PoolManager();
    return instance;
}

PoolManager::PoolManager() : _bottom(AutoreleasePool::Bottom{}) {
    _pools.reserve(4);
    _pools.push_back(&_bottom);
}

bool PoolManager::isObjectInPools(const Ref* object) const {
    for (const AutoreleasePool* pool : _pools) {
        if (pool->contains(object)) {
            return true;
        }
    }
    return false;
}

void PoolManager::pop() {
    if (!_pools.empty()) {
        _pools.pop_back();
    }
}

}  // namespace engine
