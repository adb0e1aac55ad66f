// The scene graph: children and their order, transforms through parent chains, the look
// that cascades, and the enter/exit/cleanup life of nodes in the running scene.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

using engine::Node;
using engine::Vec2;
using NodeTest = enginetest::EngineTest;

// Records its enter/exit/cleanup calls into a shared journal.
class JournalNode : public Node {
public:
    // The journal pointer goes in before init(), so it is set by the time a life-cycle override
    // can run. autorelease() hands the creation reference to the pool, so a node that nobody
    // retains or adds to a parent goes when the pool is drained by a frame.
    static JournalNode* create(std::vector<std::string>* journal, const std::string& name) {
        auto* n = new JournalNode();
        n->journal_ = journal;
        n->setName(name);
        n->init();
        n->autorelease();
        return n;
    }
    // The base call comes first and passes the enter on to the children before this line is
    // written. That is why a kid's entry stands before its holder's in the journal; swapping the
    // two statements would reverse the order the tests expect.
    void onEnter() override {
        Node::onEnter();
        journal_->push_back("enter " + getName());
    }
    // Written after the base call for the same reason as in onEnter(): children report their exit
    // ahead of the parent.
    void onExit() override {
        Node::onExit();
        journal_->push_back("exit " + getName());
    }
    // Again the base call first, so cleanup is recorded from the leaves upwards.
    void cleanup() override {
        Node::cleanup();
        journal_->push_back("cleanup " + getName());
    }
    // Runs before the Node part is torn down, so getName() still works here. It also means that a
    // parent writes its entry before its base class lets go of the children.
    ~JournalNode() override { journal_->push_back("destroy " + getName()); }

private:
    // Borrowed, not owned. The vector has to outlive the node, because even the destructor writes
    // into it.
    std::vector<std::string>* journal_ = nullptr;
};

// Sorts explicitly before reading, so the names come out in drawing order although no frame has
// run since the last z-order change.
std::vector<std::string> namesInOrder(Node* parent) {
    parent->sortAllChildren();
    std::vector<std::string> names;
    for (Node* child : parent->getChildren()) names.push_back(child->getName());
    return names;
}

TEST_F(NodeTest, SiblingsSortByZOrderThenByArrival) {
    Node* parent = Node::create();
    parent->addChild(Node::create(), 1, "a");
    parent->addChild(Node::create(), 0, "b");
    parent->addChild(Node::create(), 1, "c");
    parent->addChild(Node::create(), -1, "d");
    parent->addChild(Node::create(), 0, "e");
    // z = -1 holds d, z = 0 holds b then e, z = 1 holds a then c. Within one z-order the order of
    // the addChild calls decides.
    EXPECT_EQ(namesInOrder(parent), (std::vector<std::string>{"d", "b", "e", "a", "c"}));

    // Changing a z-order counts as a new arrival among its new equals...
    parent->getChildByName("b")->setLocalZOrder(1);
    // Now b shares z = 1 with a and c. It was added before c but lands behind both, because its
    // place counts from the moment of the change.
    EXPECT_EQ(namesInOrder(parent), (std::vector<std::string>{"d", "e", "a", "c", "b"}));
    // ...but setting the same z-order again changes nothing (the game re-sorts every frame).
    parent->getChildByName("a")->setLocalZOrder(1);
    EXPECT_EQ(namesInOrder(parent), (std::vector<std::string>{"d", "e", "a", "c", "b"}));
}

TEST_F(NodeTest, ManySiblingsWithEqualZKeepArrivalOrder) {
    Node* parent = Node::create();
    std::vector<std::string> expected;
    // A sort that is not stable often still keeps equal elements in order when the range is short,
    // so a handful of siblings would not tell the difference. Two hundred equal keys do.
    for (int i = 0; i < 200; ++i) {
        parent->addChild(Node::create(), 3, "n" + std::to_string(i));
        expected.push_back("n" + std::to_string(i));
    }
    EXPECT_EQ(namesInOrder(parent), expected);
}

TEST_F(NodeTest, ChildLookupAndRemoval) {
    Node* parent = Node::create();
    Node* tagged = Node::create();
    // The type of the third argument picks the overload: an integer is a tag, a string is a name.
    parent->addChild(tagged, 0, 42);
    parent->addChild(Node::create(), 0, "named");
    EXPECT_EQ(parent->getChildByTag(42), tagged);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_NE(parent->getChildByName("named"), nullptr);
    EXPECT_EQ(parent->getChildByName("missing"), nullptr);
    EXPECT_EQ(tagged->getParent(), parent);

    // removeFromParent() drops the parent's reference. The extra one taken here keeps the node
    // valid for the getParent() check after it, and the release() below balances it.
    tagged->retain();
    tagged->removeFromParent();
    EXPECT_EQ(tagged->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    tagged->release();

    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

// The search by name the layouts' owners use: the shallowest match wins over a deeper one
// met first in sibling order, the root itself counts, and a skipped subtree is not entered.
TEST_F(NodeTest, SearchByNameIsBreadthFirstAndSkipsTheGivenSubtree) {
    Node* root = Node::create();
    root->setName("root");
    Node* first = Node::create();
    Node* deep = Node::create();
    first->addChild(deep, 0, "target");
    root->addChild(first, 0, "first");
    Node* shallow = Node::create();
    root->addChild(shallow, 0, "target");
    Node* layer = Node::create();
    Node* hidden = Node::create();
    layer->addChild(hidden, 0, "inside");
    root->addChild(layer, 0, "layer");

    // A depth-first walk would enter "first" and return deep. Breadth first compares all the
    // direct children of the root before any grandchild, so shallow at depth one wins over deep at
    // depth two.
    EXPECT_EQ(engine::findNodeByName(root, "target"), shallow);
    EXPECT_EQ(engine::findNodeByName(root, "root"), root);
    EXPECT_EQ(engine::findNodeByName(root, "inside"), hidden);
    // The third argument closes the subtree below the layer, so a name found without it is a miss
    // here.
    EXPECT_EQ(engine::findNodeByName(root, "inside", layer), nullptr);
    // Skipping only stops the descent. The layer itself is still compared, so it can be found by
    // its own name even when it is the one skipped.
    EXPECT_EQ(engine::findNodeByName(root, "layer", layer), layer);
    EXPECT_EQ(engine::findNodeByName(root, "missing"), nullptr);
    EXPECT_EQ(engine::findNodeByName(nullptr, "target"), nullptr);
}

// A remembered search must never answer with what the tree no longer holds: each change below
// alters what a fresh breadth-first search finds for "target", and the finder, asked first
// before the change, must answer as the fresh search does after it.
struct FinderCase {
    // Describes the case in a failure message; the lookup itself does not use it.
    const char* change;
    // Receives the root, the node both finders found first, and the layer that one of them skips.
    // Other nodes, such as "plain", are fetched from the root by name.
    std::function<void(Node* root, Node* deep, Node* layer)> apply;
};

TEST_F(NodeTest, NodeFinderAnswersAsAFreshSearchAfterEveryChangeOfTheTree) {
    const std::vector<FinderCase> cases = {
            {"a shallower node of the name joins",
             [](Node* root, Node*, Node*) { root->addChild(Node::create(), 0, "target"); }},
            {"the found node leaves", [](Node*, Node* deep, Node*) { deep->removeFromParent(); }},
            {"the found node is renamed", [](Node*, Node* deep, Node*) { deep->setName("other"); }},
            {"another node takes the name",
             [](Node* root, Node*, Node*) { root->getChildByName("plain")->setName("target"); }},
            {"a node of the name joins deep inside",
             [](Node* root, Node* deep, Node*) {
                 // Renaming deep is needed for the case to bite. "holder" comes before "plain", so
                 // deep would otherwise still be met first at the same depth and the new node
                 // would never be the answer.
                 deep->setName("other");
                 root->getChildByName("plain")->addChild(Node::create(), 0, "target");
             }},
            {"siblings change order",
             [](Node* root, Node* deep, Node*) {
                 // Moves "holder" behind "plain" and "layer". The full search now meets the
                 // layer's own "target" before deep, while the search that skips the layer still
                 // ends at deep.
                 deep->getParent()->setLocalZOrder(5);
                 root->sortAllChildren();
             }},
            {"the skipped layer leaves",
             [](Node*, Node* deep, Node* layer) {
                 // With deep renamed and the layer gone, no "target" is left in the tree, so both
                 // finders have to turn a remembered hit into null.
                 deep->setName("other");
                 layer->removeFromParent();
             }},
            {"the skipped layer takes the name",
             [](Node*, Node* deep, Node* layer) {
                 // The name moves to the skipped node itself. Since skipping hides only what is
                 // below the layer, both searches must now return the layer.
                 deep->setName("other");
                 layer->setName("target");
             }},
            {"the root takes the name", [](Node* root, Node*, Node*) { root->setName("target"); }},
            {"nodes come and go inside the skipped layer",
             [](Node*, Node*, Node* layer) {
                 // The contents of the layer are exchanged, but "holder" stands before it, so deep
                 // remains the answer of both searches. The finders must not lose it or return
                 // something from inside the layer.
                 layer->addChild(Node::create(), 0, "target");
                 layer->getChildren().front()->removeFromParent();
             }},
            {"a node of the skipped layer moves out",
             [](Node* root, Node* deep, Node* layer) {
                 deep->setName("other");
                 Node* moved = layer->getChildByName("target");
                 // The node must be detached first, since addChild() refuses one that still has a
                 // parent. Between the two parents this reference keeps it alive, and it is given
                 // back once "plain" holds the node.
                 moved->retain();
                 moved->removeFromParent();
                 root->getChildByName("plain")->addChild(moved);
                 moved->release();
             }},
            {"the skipped layer changes and so does a node beside it",
             [](Node* root, Node* deep, Node* layer) {
                 // Two changes at once: one that the skipping search may ignore and one that it
                 // may not. Disregarding the first must not make the finder miss the second, after
                 // which the new node under "plain" is the answer.
                 layer->addChild(Node::create());
                 deep->setName("other");
                 root->getChildByName("plain")->addChild(Node::create(), 0, "target");
             }},
    };
    // Each case gets a newly built tree and new finders, so no change carries over into the next.
    // "target" occurs twice at depth two, under "holder" and under "layer"; "holder" is added
    // first, so deep is found with or without the skip.
    for (const FinderCase& c : cases) {
        SCOPED_TRACE(c.change);
        Node* root = Node::create();
        root->setName("root");
        Node* holder = Node::create();
        Node* deep = Node::create();
        holder->addChild(deep, 0, "target");
        root->addChild(holder, 0, "holder");
        root->addChild(Node::create(), 0, "plain");
        Node* layer = Node::create();
        layer->addChild(Node::create(), 0, "target");
        root->addChild(layer, 0, "layer");

        // One finder is asked with the layer skipped and the other without, so both kinds of
        // remembered answer go through every change.
        engine::NodeFinder skipping;
        engine::NodeFinder everything;
        ASSERT_EQ(skipping.find(root, "target", layer), deep);
        // A second name asked of the same finder. The miss has to be kept apart from the hit for
        // "target", and it must still be a miss after the change.
        ASSERT_EQ(skipping.find(root, "missing", layer), nullptr);
        ASSERT_EQ(everything.find(root, "target"), deep);
        c.apply(root, deep, layer);
        // The plain search serves as the reference, so the table needs no expected node for each
        // case.
        EXPECT_EQ(skipping.find(root, "target", layer), engine::findNodeByName(root, "target", layer));
        EXPECT_EQ(skipping.find(root, "missing", layer), nullptr);
        EXPECT_EQ(everything.find(root, "target"), engine::findNodeByName(root, "target"));
    }
}

// A changed tree under the skipped layer or beside the root leaves the answers as they are,
// and the stamp of an untouched tree stays the same.
TEST_F(NodeTest, TreeStampChangesOnlyWithTheTreeUnderTheNode) {
    Node* root = Node::create();
    Node* child = Node::create();
    root->addChild(child, 0, "child");
    Node* other = Node::create();
    const unsigned long long rootStamp = root->getTreeStamp();
    other->addChild(Node::create());
    // Position plays no part in a search by name, so moving a child does not count as a change of
    // the tree.
    child->setPosition(Vec2(3, 4));
    child->setName("child");  // the same name: nothing changed
    EXPECT_EQ(root->getTreeStamp(), rootStamp);
    // The new node is a grandchild of the root, which shows that a change further down reaches the
    // stamps of the ancestors.
    child->addChild(Node::create());
    EXPECT_NE(root->getTreeStamp(), rootStamp);
    // Both trees have gained nodes, yet their stamps differ, so a stamp taken from one is not
    // mistaken for the other's.
    EXPECT_NE(root->getTreeStamp(), other->getTreeStamp());
}

TEST_F(NodeTest, AddingANodeThatHasAParentIsRefusedAndLogged) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    // The second add is refused and does not move the node: it stays with a, and b remains empty.
    // To move a node, take it out of its old parent first.
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_TRUE(logged("already has a parent"));
    // A null child is reported in the log and otherwise ignored.
    a->addChild(nullptr);
    EXPECT_TRUE(logged("null child"));
}

TEST_F(NodeTest, ParentOwnsItsChildren) {
    std::vector<std::string> journal;
    {
        Node* parent = Node::create();
        // Without this reference the parent would go with the pool in the mainLoop() below. After
        // that frame the parent is held only by the test and the kid only by the parent.
        parent->retain();
        parent->addChild(JournalNode::create(&journal, "kid"));
        director->mainLoop();  // the pool lets go of both factories' references
        EXPECT_TRUE(journal.empty()) << "the parent still holds the child";
        // Drops the last reference to the parent, whose end releases the kid in turn. The kid's
        // entry in the journal is the proof.
        parent->release();
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy kid"}));
}

struct TransformCase {
    // The cases below fill this struct by position, so a change in the order of the fields must be
    // made in the table too.
    const char* name;
    Vec2 position;
    // A fraction of the content size, which the test sets to 100 x 50: {0.5, 0.5} means the point
    // (50, 25).
    Vec2 anchor;
    // The rotation is in degrees and positive values turn clockwise with y pointing up, so 90
    // takes (10, 0) to (0, -10).
    float scaleX, scaleY, rotation;
    Vec2 local;     // a point in node space
    Vec2 expected;  // that point in the parent
};

class NodeTransformTest : public enginetest::EngineTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransformTest, NodePointLandsInTheParent) {
    const TransformCase& c = GetParam();
    Node* node = Node::create();
    node->setContentSize(engine::Size(100, 50));
    node->setAnchorPoint(c.anchor);
    node->setPosition(c.position);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);
    // The point is taken relative to the anchor, scaled, rotated and then moved to the position.
    // For "rotated about the anchor": (100, 50) - (50, 25) = (50, 25), turned by 180 gives (-50,
    // -25), plus (200, 100) gives (150, 75).
    Vec2 p = node->getNodeToParentTransform().apply(c.local);
    EXPECT_NEAR(p.x, c.expected.x, 1e-3) << c.name;
    EXPECT_NEAR(p.y, c.expected.y, 1e-3) << c.name;
    // Feeds the computed point back instead of the expected one, so this checks that the two
    // transforms undo each other.
    Vec2 back = node->getParentToNodeTransform().apply(p);
    EXPECT_NEAR(back.x, c.local.x, 1e-3) << c.name;
    EXPECT_NEAR(back.y, c.local.y, 1e-3) << c.name;
}

// In "anchor at centre" the local point is the anchor itself and therefore lands exactly on the
// position. In "scaled about the anchor" the corner is (50, 25) away from it, which scales by 2
// and 3 to (100, 75).
INSTANTIATE_TEST_SUITE_P(
        Cases, NodeTransformTest,
        ::testing::Values(
                TransformCase{"plain", {10, 20}, {0, 0}, 1, 1, 0, {5, 5}, {15, 25}},
                TransformCase{"anchor at centre", {10, 20}, {0.5f, 0.5f}, 1, 1, 0, {50, 25}, {10, 20}},
                TransformCase{"scaled about the anchor", {0, 0}, {0.5f, 0.5f}, 2, 3, 0, {100, 50}, {100, 75}},
                TransformCase{"rotated 90 clockwise", {0, 0}, {0, 0}, 1, 1, 90, {10, 0}, {0, -10}},
                TransformCase{"rotated about the anchor", {200, 100}, {0.5f, 0.5f}, 1, 1, 180, {100, 50}, {150, 75}}));

TEST_F(NodeTest, WorldTransformFollowsTheParentChain) {
    Node* root = Node::create();
    root->setPosition(100, 100);
    root->setScale(2.0f);
    Node* mid = Node::create();
    mid->setPosition(10, 0);
    mid->setRotation(90);
    root->addChild(mid);
    Node* leaf = Node::create();
    leaf->setPosition(5, 0);
    mid->addChild(leaf);

    // leaf origin: (5,0) in mid -> rotated clockwise (0,-5) -> +(10,0) = (10,-5) in root
    // -> scaled (20,-10) -> +(100,100) = (120, 90).
    Vec2 world = leaf->convertToWorldSpace(Vec2::ZERO);
    EXPECT_NEAR(world.x, 120, 1e-3);
    EXPECT_NEAR(world.y, 90, 1e-3);
    // The opposite direction: the world point just computed must come back as the leaf's own
    // origin.
    Vec2 local = leaf->convertToNodeSpace(Vec2(120, 90));
    EXPECT_NEAR(local.x, 0, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);

    // Moving an ancestor moves the leaf (no stale cached transform).
    root->setPosition(0, 0);
    // Only the last step of the chain changes: (20, -10) + (0, 0) instead of + (100, 100).
    world = leaf->convertToWorldSpace(Vec2::ZERO);
    EXPECT_NEAR(world.x, 20, 1e-3);
    EXPECT_NEAR(world.y, -10, 1e-3);
}

TEST_F(NodeTest, AnchorRelativeConversionsAndBoundingBox) {
    Node* node = Node::create();
    node->setContentSize(engine::Size(40, 20));
    node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    node->setPosition(100, 100);
    node->setScale(0.5f);
    // The box is in the parent's space with the scale applied: 40 x 20 becomes 20 x 10. Centred on
    // (100, 100), it starts at (100 - 10, 100 - 5) = (90, 95).
    engine::Rect box = node->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 90);
    EXPECT_FLOAT_EQ(box.origin.y, 95);
    EXPECT_FLOAT_EQ(box.size.width, 20);
    EXPECT_FLOAT_EQ(box.size.height, 10);
    // The AR variants measure from the anchor point instead of the bottom-left corner. The node's
    // position is where its anchor sits, so it maps to zero, and zero maps back to it.
    Vec2 ar = node->convertToNodeSpaceAR(Vec2(100, 100));
    EXPECT_NEAR(ar.x, 0, 1e-4);
    EXPECT_NEAR(ar.y, 0, 1e-4);
    Vec2 w = node->convertToWorldSpaceAR(Vec2(0, 0));
    EXPECT_NEAR(w.x, 100, 1e-4);
}

TEST_F(NodeTest, ScenesAndLayersIgnoreTheAnchorForPosition) {
    // With FIXED_WIDTH the height passed in is not used; it follows from the frame: 640 * 1920 /
    // 1080 = 1137.78. The layer made afterwards takes this size as its content size.
    director->setDesignResolutionSize(640, 0, engine::ResolutionPolicy::FIXED_WIDTH);
    director->setFrameSize(1080, 1920);
    engine::Layer* layer = engine::Layer::create();
    EXPECT_FLOAT_EQ(layer->getContentSize().width, 640);
    EXPECT_NEAR(layer->getContentSize().height, 1137.78f, 0.01f);
    // The layer's bottom-left corner lands right on its position. A centred anchor applied as for
    // other nodes would have put it at 107 - 320 = -213.
    layer->setPosition(107, 0);
    Vec2 origin = layer->convertToWorldSpace(Vec2::ZERO);
    EXPECT_FLOAT_EQ(origin.x, 107);
    EXPECT_FLOAT_EQ(origin.y, 0);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    // Cascading is off at this point, so the parent's look stays its own and the child shows just
    // what was set on it.
    parent->setOpacity(128);
    parent->setColor(engine::Color3B(255, 0, 0));
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B::WHITE);

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // 128 * 128 / 255 is 64.25, stored as 64. The child is updated as soon as the flag is switched
    // on, without a frame or another setter call. Its white times the parent's red gives red.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B(255, 0, 0));
}

TEST_F(NodeTest, EnterExitAndCleanupFollowTheRunningScene) {
    std::vector<std::string> journal;
    engine::Scene* scene = startScene();
    Node* holder = JournalNode::create(&journal, "holder");
    holder->addChild(JournalNode::create(&journal, "kid"));
    EXPECT_FALSE(holder->isRunning());
    // Joining the running scene enters the whole subtree, including the kid that was attached
    // earlier.
    scene->addChild(holder);
    EXPECT_TRUE(holder->isRunning());
    EXPECT_TRUE(holder->getChildByName("kid")->isRunning());
    EXPECT_EQ(journal, (std::vector<std::string>{"enter kid", "enter holder"}));

    journal.clear();
    holder->removeFromParent();
    // Exit and cleanup belong to the removal, but the pool still holds the factory references.
    // Destruction follows only when this frame drains it.
    director->mainLoop();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit kid", "exit holder", "cleanup kid", "cleanup holder",
                                                 "destroy holder", "destroy kid"}));
}

TEST_F(NodeTest, ActionsAndUpdatesWaitUntilTheNodeRuns) {
    engine::Scene* scene = startScene();
    Node* node = Node::create();
    node->runAction(engine::MoveBy::create(1.0f, Vec2(60, 0)));
    frames(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0) << "not in the running scene yet";
    scene->addChild(node);
    // Sixty points in one second is one point per frame at 60 frames a second. Thirty frames give
    // 30, so the ten frames spent outside the scene were not counted.
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsActionsForLater) {
    engine::Scene* scene = startScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(engine::MoveBy::create(1.0f, Vec2(60, 0)));
    frames(15);
    // Holds the node while no parent does; the scene takes over before the release() below.
    node->retain();
    // With false the action is kept and only paused. Of the 45 frames in this test the middle 15
    // do not count, so the move goes 15, 15, 30.
    node->removeFromParentAndCleanup(false);
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 15, 1e-3) << "paused while outside the scene";
    scene->addChild(node);
    node->release();
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
}

TEST_F(NodeTest, SpriteFromAFrameKeepsNameAndSize) {
    auto* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFrame(engine::SpriteFrame::create("pigs.png", engine::Rect(0, 0, 80, 60)), "pig_000_00.png");
    // The frame is cut out at 70 x 50 but carries an untrimmed size of 90 x 64. The sprite takes
    // the latter as its content size.
    cache->addSpriteFrame(engine::SpriteFrame::create("pigs.png", engine::Rect(80, 0, 70, 50), true, Vec2(1, 2),
                                                      engine::Size(90, 64)),
                          "pig_000_01.png");
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("pig_000_00.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getSpriteFrameName(), "pig_000_00.png");
    EXPECT_EQ(sprite->getContentSize(), engine::Size(80, 60));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);

    sprite->setSpriteFrame("pig_000_01.png");
    EXPECT_EQ(sprite->getSpriteFrameName(), "pig_000_01.png");
    EXPECT_EQ(sprite->getContentSize(), engine::Size(90, 64)) << "the untrimmed size";

    // An unknown name is logged and leaves the sprite with the frame it had.
    sprite->setSpriteFrame("no_such_frame.png");
    EXPECT_EQ(sprite->getSpriteFrameName(), "pig_000_01.png");
    EXPECT_TRUE(logged("no_such_frame.png"));
    EXPECT_EQ(engine::Sprite::createWithSpriteFrameName("missing.png"), nullptr);
}

TEST_F(NodeTest, SpriteFromAFileUsesTheImageSizeResolver) {
    // The resolver stands in for reading the image. Returning false means there is no such image,
    // which makes create() return null and write to the log.
    engine::Sprite::setImageSizeResolver([](const std::string& file, engine::Size& size) {
        if (file != "balloon000.png") return false;
        size = engine::Size(120, 90);
        return true;
    });
    engine::Sprite* sprite = engine::Sprite::create("balloon000.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(120, 90));
    EXPECT_EQ(sprite->getTextureFile(), "balloon000.png");
    EXPECT_EQ(engine::Sprite::create("missing.png"), nullptr);
    EXPECT_TRUE(logged("missing.png"));

    // From a file to a cached frame and back: the image and the name are the one shown.
    auto* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFrame(engine::SpriteFrame::create("pigs.png", engine::Rect(0, 0, 80, 60)), "pig_000_00.png");
    EXPECT_EQ(sprite->getSpriteFrameName(), "");
    // A sprite made from a file can still hand out a frame. The name is checked again afterwards,
    // because asking for that frame must not give the sprite a frame name.
    EXPECT_EQ(sprite->getSpriteFrame()->getTextureFile(), "balloon000.png") << "a frame made of the file";
    EXPECT_EQ(sprite->getSpriteFrameName(), "");
    sprite->setSpriteFrame("pig_000_00.png");
    EXPECT_EQ(sprite->getTextureFile(), "pigs.png");
    EXPECT_EQ(sprite->getSpriteFrameName(), "pig_000_00.png");
    // Going back to a file asks the resolver again. The frame name is cleared and the size returns
    // from 80 x 60 to 120 x 90.
    ASSERT_TRUE(sprite->setTexture("balloon000.png"));
    EXPECT_EQ(sprite->getTextureFile(), "balloon000.png");
    EXPECT_EQ(sprite->getSpriteFrameName(), "");
    EXPECT_EQ(sprite->getContentSize(), engine::Size(120, 90));
    // The resolver is shared by all sprites, so it is taken out again to keep it from reaching
    // other tests.
    engine::Sprite::setImageSizeResolver({});
}

TEST_F(NodeTest, LabelEstimatesItsSizeUntilAMeasureHookExists) {
    engine::Label* label = engine::Label::createWithTTF("abcd", "res/fonts/keifont.ttf", 22);
    ASSERT_NE(label, nullptr);
    // The estimate gives each of these letters half the font size: 4 * 11 = 44 wide and one line
    // of 22 high.
    EXPECT_EQ(label->getContentSize(), engine::Size(44, 22));
    label->setString("怒");  // one character of three bytes
    EXPECT_EQ(label->getStringLength(), 1u);
    // Characters are counted, not bytes, and this one is estimated at the full font size in width.
    EXPECT_EQ(label->getContentSize(), engine::Size(22, 22));
    label->enableOutline(engine::Color4B::BLACK, 1);
    // An outline of 1 adds one unit on each side, so both dimensions grow by 2.
    EXPECT_EQ(label->getContentSize(), engine::Size(24, 24));
    label->setDimensions(200, 0);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 200);

    // This hook counts bytes and doubles the height, which the estimate does not do. "ab" at size
    // 22 thus gives 2 * 22 = 44 by 44, a result that can only come from the hook.
    engine::Label::setMeasureHook([](const std::string& text, const std::string&, float size, float) {
        return engine::Size(static_cast<float>(text.size()) * size, size * 2);
    });
    // The fixed width and the outline from above would alter the result, so both are undone first.
    label->setDimensions(0, 0);
    label->disableOutline();
    label->setString("ab");
    EXPECT_EQ(label->getContentSize(), engine::Size(44, 44));
    engine::Label::setMeasureHook({});
}

// A label in a box fixed on both sides takes the box's size whatever its text: its text is
// measured only when its own size is asked for, with what it holds then, and once per change.
TEST_F(NodeTest, ALabelInAFixedBoxIsMeasuredOnlyWhenItsTextSizeIsAsked) {
    int measures = 0;
    float wrapSeen = -1.0f;
    // The hook captures locals by reference and is shared by all labels, so it has to be removed
    // before the test returns.
    engine::Label::setMeasureHook([&](const std::string& text, const std::string&, float size, float wrap) {
        ++measures;
        wrapSeen = wrap;
        return engine::Size(static_cast<float>(text.size()) * size, size);
    });
    engine::Label* label = engine::Label::createWithTTF("", "res/fonts/keifont.ttf", 10, engine::Size(100, 50));
    ASSERT_NE(label, nullptr);
    // Three texts in a row without a measurement; only "third" is left to be measured later.
    for (const char* text : {"first", "second one", "third"}) label->setString(text);
    label->enableOutline(engine::Color4B::BLACK, 2);
    EXPECT_EQ(label->getContentSize(), engine::Size(100, 50));
    EXPECT_EQ(measures, 0);

    // Asked: the last text with the outline, wrapped at the box's width; asked again, kept.
    EXPECT_EQ(label->getTextSize(), engine::Size(54, 14));
    EXPECT_FLOAT_EQ(wrapSeen, 100);
    EXPECT_EQ(label->getTextSize(), engine::Size(54, 14));
    EXPECT_EQ(measures, 1);

    // A new text is measured again when asked.
    label->setString("longer text");
    EXPECT_EQ(measures, 1);
    // 11 characters make 110, plus 4 for the outline.
    EXPECT_EQ(label->getTextSize(), engine::Size(114, 14));
    EXPECT_EQ(measures, 2);

    // A box open on one side follows the text on that side: measured at once.
    label->setDimensions(100, 0);
    // The open height needs the text at once. The later getTextSize() uses that same measurement,
    // so the count stays at 3.
    EXPECT_EQ(measures, 3);
    EXPECT_EQ(label->getContentSize(), engine::Size(100, 14));
    EXPECT_EQ(label->getTextSize(), engine::Size(114, 14));
    EXPECT_EQ(measures, 3);
    engine::Label::setMeasureHook({});
}

}  // namespace
