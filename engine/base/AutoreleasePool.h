#pragma once
// Objects whose creator's reference is released later, at a known point: the director drains
// the current pool at the end of every frame. Pools nest (a scope may push its own pool), the
// innermost one receives new objects.
#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    // Releases every object once. Objects autoreleased while draining land in the next drain.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    friend class PoolManager;
    struct Bottom {};
    explicit AutoreleasePool(Bottom) {}

    std::vector<Ref*> objects_;
    // The storage of an earlier drain, handed back to objects_ at the next: the director
    // drains every frame, and the list would otherwise grow from nothing each time.
    std::vector<Ref*> spare_;
};

// The stack of pools; the bottom one lives for the whole process.
class PoolManager {
public:
    static PoolManager* getInstance();

    AutoreleasePool* getCurrentPool() const { return pools_.back(); }
    bool isObjectInPools(const Ref* object) const;

private:
    friend class AutoreleasePool;
    PoolManager();
    void push(AutoreleasePool* pool) { pools_.push_back(pool); }
    void pop();

    std::vector<AutoreleasePool*> pools_;
    AutoreleasePool bottom_;
};

}  // namespace engine
