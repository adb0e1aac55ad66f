#pragma once
// The farm's scene: builds the farm layout, the bottom menu and the server-command node,
// covers the screen outside the 640 x 1136 play area with tiled strips, owns the game
// manager and steps it once per frame. A reset replaces it with a fresh one.
#include "Classes/Pigs/GameManager.h"
#include "engine/scene/Scene.h"

class MainScene : public engine::Layer {
public:
    static constexpr float kPlayWidth = 640.0f;
    static constexpr float kPlayHeight = 1136.0f;
    static constexpr float kSideMargin = 107.0f;
    static constexpr float kTabletWidth = 854.0f;
    // z-orders in the layer.
    static constexpr int kMenuZ = 4;
    static constexpr int kStripZ = 5;

    // An engine scene holding a new main-scene layer; null when the layer cannot be built.
    static engine::Scene* createScene();
    // Makes createScene the main scene of the game's parts (GameParts::mainScene).
    static void registerFactory();
    static MainScene* create();
    bool init() override;
    void update(float dt) override;

    GameManager& getGameManager() { return manager_; }

    // The top margin g = (H - 1136) / 2 truncated, and the bottom offset b = g + 100.
    static int topMargin(float visibleHeight);
    static int bottomOffset(float visibleHeight) { return topMargin(visibleHeight) + 100; }

private:
    void addStrips(float width, float height, bool tablet);
    engine::Node* createMenu(float bottom);

    GameManager manager_;
};
