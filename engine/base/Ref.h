#pragma once
// Base of every engine object whose lifetime is shared: nodes, actions, frames, listeners.
// A new object starts with one reference owned by its creator. `autorelease` hands that
// reference to the current autorelease pool, which the director drains once per frame, so
// an object created by a `create()` factory lives at least until the end of the frame and
// longer only if someone retains it (a parent node, the action manager, a container).
#include <cstdint>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++referenceCount_; }
    // Drops one reference; the object is deleted when the last one goes.
    void release();
    // Hands one reference to the current autorelease pool (released when it drains).
    Ref* autorelease();
    unsigned int getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;

private:
    unsigned int referenceCount_ = 1;
};

}  // namespace engine

// Releases a pointer if it is set and clears it.
#define ENGINE_SAFE_RELEASE_NULL(p) \
    do {                            \
        if (p) {                    \
            (p)->release();         \
            (p) = nullptr;          \
        }                           \
    } while (0)
