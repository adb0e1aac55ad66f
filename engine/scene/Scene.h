#pragma once
// The root of what the director shows. A scene covers the visible area; its position
// places its bottom-left corner whatever its anchor.
#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    Scene() = default;
};

// A full-screen node to group content: its size is the visible size and, like a scene, its
// position places its bottom-left corner.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    Layer() = default;
};

}  // namespace engine
