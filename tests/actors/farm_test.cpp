// The actors on the real farm: the game launched, its main scene built from the farm
// layout, the manager's own frame step creating pigs and the enemy's touch listener
// answering a touch delivered through the director.
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Scene/GameApp.h"
#include "Classes/Scene/MainScene.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "tests/actors/ActorFixture.h"

namespace actortest {
namespace {

class FarmTest : public ActorTest {
protected:
    // Launches the game and hands over to the main scene (what the splash does once its
    // network checks are done), at tutorial phase `tutorial`.
    void launchFarm(int tutorial) {
        UserDefaultCache::getInstance()->setIntegerForKey(gmkey::kTutorial, tutorial);
        // Signed up already: the farm asks nothing of the game server.
        UserDefaultCache::getInstance()->setStringForKey(gmkey::kLoginUserId, "actors-test");
        engine::Director::getInstance()->setFrameSize(640, 1136);
        ASSERT_TRUE(GameApp::getInstance()->applicationDidFinishLaunching());
        engine::Scene* scene = MainScene::createScene();
        ASSERT_NE(scene, nullptr);
        engine::Director::getInstance()->replaceScene(scene);
        frames(2);
        game = GameManager::getInstance();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->getPigLayer(), nullptr);
    }

    GameManager* game = nullptr;
};

TEST_F(FarmTest, ProductionOnTheRealFarmGrowsAndShipsPigs) {
    launchFarm(kTutorialFinished);
    frames(60 * 50);
    ASSERT_GT(game->getPigsNum(), 0);
    for (FarmActor* actor : game->getPigs()) {
        auto* pig = dynamic_cast<Pigs*>(actor);
        ASSERT_NE(pig, nullptr);
        EXPECT_EQ(pig->getParent(), game->getPigLayer());
    }
    // Shipped pigs of kind 0 paid 1 each.
    EXPECT_GT(game->getStockCoin(), 0);
}

TEST_F(FarmTest, ATouchOnTheEnemyHitsIt) {
    launchFarm(kTutorialFinished);
    game->createEnemy(0);
    ASSERT_TRUE(game->isEnemy());
    auto* enemy = dynamic_cast<Enemy*>(game->getEnemies().back());
    ASSERT_NE(enemy, nullptr);
    frames(30);
    const int hitPoints = enemy->getHitPoints();

    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 at = enemy->getParent()->convertToWorldSpace(enemy->getPosition());
    director->dispatchTouchBegan(1, at);
    director->dispatchTouchEnded(1, at);
    frames(1);
    EXPECT_EQ(enemy->getAi(), Enemy::kHit);
    EXPECT_EQ(enemy->getHitPoints(), hitPoints - 1);

    // A touch beside it does nothing to it.
    frames(20);
    ASSERT_EQ(enemy->getAi(), Enemy::kWander);
    const engine::Vec2 beside = at + engine::Vec2(kEnemySize, kEnemySize);
    director->dispatchTouchBegan(2, beside);
    director->dispatchTouchEnded(2, beside);
    frames(1);
    EXPECT_EQ(enemy->getHitPoints(), hitPoints - 1);
}

}  // namespace
}  // namespace actortest
