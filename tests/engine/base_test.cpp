// Reference counting, the autorelease pool and the retaining container.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/scene/Node.h"

namespace {

// Counts destructions so a test can see exactly when an object dies.
class Tracked : public engine::Ref {
public:
    // The counter is borrowed, not owned: it must outlive the object, because the destructor
    // writes through this pointer.
    explicit Tracked(int* deaths) : deaths_(deaths) {}
    ~Tracked() override { ++*deaths_; }

private:
    int* deaths_;
};

using BaseTest = enginetest::EngineTest;

TEST_F(BaseTest, ReleaseOfLastReferenceDeletes) {
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    // A new object starts at 1, the creator's own reference, so one retain needs two releases
    // before the object dies.
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->retain();
    EXPECT_EQ(object->getReferenceCount(), 2u);
    object->release();
    EXPECT_EQ(deaths, 0);
    object->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(BaseTest, AutoreleasedObjectLivesUntilTheFrameEnds) {
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    object->autorelease();
    EXPECT_TRUE(engine::PoolManager::getInstance()->isObjectInPools(object));
    EXPECT_EQ(deaths, 0);
    // The end of the frame drains the pool, which drops the only reference: 1 to 0.
    director->mainLoop();
    EXPECT_EQ(deaths, 1);
}

TEST_F(BaseTest, RetainedAutoreleasedObjectSurvivesTheDrain) {
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    object->autorelease();
    object->retain();
    director->mainLoop();
    EXPECT_EQ(deaths, 0);
    // The count went 1 from new, 2 with the retain, and back to 1 when the pool gave up its share.
    // The test owns what is left.
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(BaseTest, NestedPoolReleasesItsObjectsWhenItCloses) {
    int deaths = 0;
    {
        // While this pool is open it is the one that autorelease adds to, so the object dies at
        // the closing brace without any frame being run.
        engine::AutoreleasePool pool;
        (new Tracked(&deaths))->autorelease();
        EXPECT_EQ(pool.size(), 1u);
    }
    EXPECT_EQ(deaths, 1);
}

TEST_F(BaseTest, VectorHoldsAReferenceToEachElement) {
    int deaths = 0;
    auto* a = new Tracked(&deaths);
    auto* b = new Tracked(&deaths);
    {
        engine::Vector<Tracked*> list;
        list.pushBack(a);
        list.pushBack(b);
        // Each element stands at 2 after pushBack, so giving up the creator's reference leaves the
        // list as sole owner.
        a->release();
        b->release();
        EXPECT_EQ(deaths, 0);
        // Copying retains the elements again, taking both to 2. Erasing a from the list then
        // leaves it at 1, held by the copy, whose own indexes do not shift.
        engine::Vector<Tracked*> copy = list;
        list.eraseObject(a);
        EXPECT_EQ(deaths, 0) << "the copy still holds a";
        EXPECT_EQ(list.size(), 1u);
        EXPECT_EQ(copy.getIndex(b), 1);
    }
    EXPECT_EQ(deaths, 2);
}

TEST_F(BaseTest, NodeFactoryHandsItsReferenceToThePool) {
    engine::Node* node = engine::Node::create();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(engine::PoolManager::getInstance()->isObjectInPools(node));
    // Without this retain the drain would destroy the node, and the count could not be read
    // afterwards.
    node->retain();
    director->mainLoop();
    EXPECT_EQ(node->getReferenceCount(), 1u);
    node->release();
}

}  // namespace
