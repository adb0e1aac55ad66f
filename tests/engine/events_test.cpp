// Touch and key delivery: front-most node first, claiming and swallowing, hidden and
// detached nodes skipped, the back key, and input queued until the next frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

class EventsTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = startScene();
    }

    // A node listening for touches; it claims when `claims` and logs "<name> <phase>".
    Node* touchNode(Node* parent, const std::string& name, int z, bool claims, bool swallows) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        listenOn(node, name, claims, swallows);
        return node;
    }
    // Binds a touch listener logging as `name` to `node`.
    void listenOn(Node* node, const std::string& name, bool claims, bool swallows) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            journal.push_back(name + " began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { journal.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { journal.push_back(name + " ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { journal.push_back(name + " cancelled"); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }
    // A listener in front of the scene's nodes logging "remover began"; at its first touch it
    // calls `change`, then delivers a whole touch at (1, 1) from inside that delivery.
    void removeThenTouchInside(const std::function<void()>& change) {
        Node* front = Node::create();
        scene->addChild(front, 1);
        auto* remover = EventListenerTouchOneByOne::create();
        remover->onTouchBegan = [this, change, nested = false](Touch*, Event*) mutable {
            journal.push_back("remover began");
            if (nested) return false;
            nested = true;
            change();
            EventDispatcher* dispatcher = director->getEventDispatcher();
            Touch inner(7, Vec2(1, 1));
            dispatcher->dispatchTouch(EventTouch::EventCode::BEGAN, &inner);
            dispatcher->dispatchTouch(EventTouch::EventCode::ENDED, &inner);
            return false;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(remover, front);
    }
    void tap(const Vec2& at) {
        director->dispatchTouchBegan(0, at);
        director->dispatchTouchEnded(0, at);
        director->mainLoop();
    }

    Scene* scene = nullptr;
    std::vector<std::string> journal;
};

TEST_F(EventsTest, FrontMostNodeHearsFirst) {
    touchNode(scene, "back", 0, false, false);
    touchNode(scene, "front", 5, false, false);
    touchNode(scene, "middle", 0, false, false);  // same z as back, arrived later: in front of it
    tap(Vec2(10, 10));
    EXPECT_EQ(journal, (std::vector<std::string>{"front began", "middle began", "back began"}));
}

TEST_F(EventsTest, ChildrenAreInFrontOfTheirParentUnlessBehindIt) {
    Node* parent = touchNode(scene, "parent", 0, false, false);
    touchNode(parent, "child", 0, false, false);
    touchNode(parent, "under", -1, false, false);
    tap(Vec2(10, 10));
    EXPECT_EQ(journal, (std::vector<std::string>{"child began", "parent began", "under began"}));
}

// The walk for a touch passes over subtrees with no listener and nothing to sort: listeners
// moved between parents, z-orders changed deep in the tree and subtrees sorted while hidden
// must still be heard in drawing order.
TEST_F(EventsTest, DeliveryFollowsListenersAndOrderDeepInTheTree) {
    Node* left = Node::create();
    Node* right = Node::create();
    scene->addChild(left, 1);
    scene->addChild(right, 2);
    Node* box = Node::create();
    left->addChild(box);
    Node* inner = Node::create();
    box->addChild(inner);
    touchNode(inner, "deep", 0, false, false);
    touchNode(right, "right", 0, false, false);
    tap(Vec2(10, 10));
    EXPECT_EQ(journal, (std::vector<std::string>{"right began", "deep began"}));

    // Moved under the front parent, behind its listener node.
    box->retain();
    box->removeFromParent();
    right->addChild(box, -1);
    box->release();
    journal.clear();
    tap(Vec2(10, 10));
    EXPECT_EQ(journal, (std::vector<std::string>{"right began", "deep began"}));
    EXPECT_EQ(right->getChildren().size(), 2u);

    // A z-order change inside the moved subtree, while a listener-free part of it is hidden.
    Node* front = touchNode(box, "front", 5, false, false);
    Node* hidden = Node::create();
    box->addChild(hidden, 3);
    Node* a = touchNode(hidden, "a", 0, false, false);
    touchNode(hidden, "b", 1, false, false);
    hidden->setVisible(false);
    journal.clear();
    tap(Vec2(10, 10));
    EXPECT_EQ(journal, (std::vector<std::string>{"right began", "front began", "deep began"}));
    a->setLocalZOrder(2);  // sorted while hidden: not by this walk
    front->setLocalZOrder(-1);
    hidden->setVisible(true);
    journal.clear();
    tap(Vec2(10, 10));
    EXPECT_EQ(journal, (std::vector<std::string>{"right began", "a began", "b began", "deep began", "front began"}));

    // A subtree with no listener is still sorted by the walk when its order changed, shown or
    // shown again, as the drawing would show it (headless, nothing else sorts it).
    director->setDrawing(false);
    Node* holder = Node::create();
    scene->addChild(holder);
    Node* plain = Node::create();
    holder->addChild(plain);
    Node* first = Node::create();
    Node* second = Node::create();
    plain->addChild(first);
    plain->addChild(second);
    first->setLocalZOrder(3);
    plain->setVisible(false);
    tap(Vec2(10, 10));
    EXPECT_EQ(plain->getChildren().front(), first) << "hidden: not sorted";
    plain->setVisible(true);
    tap(Vec2(10, 10));
    EXPECT_EQ(plain->getChildren().front(), second);

    // Taken out of the tree, the subtree's listeners are no longer reached.
    box->removeFromParent();
    journal.clear();
    tap(Vec2(10, 10));
    EXPECT_EQ(journal, (std::vector<std::string>{"right began"}));
}

TEST_F(EventsTest, SwallowingClaimHidesTheTouchFromNodesBehind) {
    touchNode(scene, "back", 0, true, false);
    touchNode(scene, "front", 1, true, true);
    tap(Vec2(10, 10));
    EXPECT_EQ(journal, (std::vector<std::string>{"front began", "front ended"}));
}

TEST_F(EventsTest, OnlyClaimersHearMovesAndEnds) {
    touchNode(scene, "back", 0, true, false);
    touchNode(scene, "front", 1, false, true);  // declines: swallowing does not apply
    director->dispatchTouchBegan(3, Vec2(10, 10));
    director->dispatchTouchMoved(3, Vec2(20, 10));
    director->dispatchTouchEnded(3, Vec2(30, 10));
    director->mainLoop();
    EXPECT_EQ(journal, (std::vector<std::string>{"front began", "back began", "back moved", "back ended"}));
}

TEST_F(EventsTest, HiddenAndDetachedNodesAreSkipped) {
    Node* hidden = touchNode(scene, "hidden", 2, true, true);
    Node* holder = Node::create();
    scene->addChild(holder, 1);
    touchNode(holder, "inHiddenParent", 0, true, true);
    Node* detached = touchNode(scene, "detached", 3, true, true);
    touchNode(scene, "visible", 0, true, true);
    hidden->setVisible(false);
    holder->setVisible(false);
    detached->retain();
    detached->removeFromParentAndCleanup(false);
    tap(Vec2(10, 10));
    EXPECT_EQ(journal, (std::vector<std::string>{"visible began", "visible ended"}));
    detached->release();
}

TEST_F(EventsTest, ClaimerHearsTheEndEvenIfHiddenMeanwhile) {
    Node* button = touchNode(scene, "button", 0, true, true);
    director->dispatchTouchBegan(0, Vec2(5, 5));
    director->mainLoop();
    button->setVisible(false);
    director->dispatchTouchEnded(0, Vec2(5, 5));
    director->mainLoop();
    EXPECT_EQ(journal, (std::vector<std::string>{"button began", "button ended"}));
}

TEST_F(EventsTest, TouchCarriesItsLocations) {
    Node* node = Node::create();
    scene->addChild(node);
    auto* listener = EventListenerTouchOneByOne::create();
    std::vector<Vec2> seen;
    listener->onTouchBegan = [&](Touch* t, Event* e) {
        EXPECT_EQ(e->getCurrentTarget(), node);
        EXPECT_EQ(t->getID(), 7);
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, Event*) {
        seen.push_back(t->getStartLocation());
        seen.push_back(t->getPreviousLocation());
        seen.push_back(t->getLocation());
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    director->dispatchTouchBegan(7, Vec2(1, 2));
    director->dispatchTouchMoved(7, Vec2(3, 4));
    director->dispatchTouchMoved(7, Vec2(5, 6));
    director->mainLoop();
    EXPECT_EQ(seen, (std::vector<Vec2>{{1, 2}, {1, 2}, {3, 4}, {1, 2}, {3, 4}, {5, 6}}));
}

TEST_F(EventsTest, InputWaitsForTheNextFrame) {
    touchNode(scene, "n", 0, true, false);
    director->dispatchTouchBegan(0, Vec2(1, 1));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(director->getQueuedInputCount(), 1u);
    director->mainLoop();
    EXPECT_EQ(journal, (std::vector<std::string>{"n began"}));
}

TEST_F(EventsTest, MalformedTouchSequencesAreLoggedNotFatal) {
    touchNode(scene, "n", 0, true, false);
    director->dispatchTouchEnded(9, Vec2(1, 1));  // never began
    director->dispatchTouchBegan(1, Vec2(1, 1));
    director->dispatchTouchBegan(1, Vec2(2, 2));  // began twice
    director->dispatchTouchEnded(1, Vec2(2, 2));
    director->mainLoop();
    EXPECT_TRUE(logged("without beginning"));
    EXPECT_TRUE(logged("began twice"));
    EXPECT_EQ(journal, (std::vector<std::string>{"n began", "n cancelled", "n began", "n ended"}));
}

TEST_F(EventsTest, ListenerRemovedDuringDispatchHearsNothingMore) {
    Node* front = Node::create();
    scene->addChild(front, 1);
    Node* back = touchNode(scene, "back", 0, false, false);
    auto* remover = EventListenerTouchOneByOne::create();
    remover->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("remover began");
        director->getEventDispatcher()->removeEventListenersForTarget(back);
        return false;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(remover, front);
    tap(Vec2(1, 1));
    EXPECT_EQ(journal, (std::vector<std::string>{"remover began"}));
}

// A touch delivered from inside a listener works out its order while a removed listener is
// still listed; once the delivery is over that listener is purged, and the touches after it
// are delivered to the listeners that remain.
TEST_F(EventsTest, OrderWorkedOutDuringADeliveryIsNotKeptPastIt) {
    Node* back = touchNode(scene, "back", 0, false, false);
    touchNode(scene, "behind", -1, false, false);
    // The back node goes, listeners and all, while the remover's delivery still runs.
    removeThenTouchInside([back] { back->removeFromParent(); });
    tap(Vec2(1, 1));
    journal.clear();
    tap(Vec2(1, 1));
    EXPECT_EQ(journal, (std::vector<std::string>{"remover began", "behind began"}));
}

// A listener without a node removed during a delivery stays listed until the delivery is
// over, so a touch delivered from inside it works out an order that holds it. The outer
// delivery then purges the listener, its last reference: the order kept from the inner
// touch must not be used by the next one (the address sanitizer build catches the freed
// listener it would read).
TEST_F(EventsTest, AnOrderKeptFromInsideADeliveryDoesNotOutliveAListenerPurgedAfterIt) {
    EventDispatcher* dispatcher = director->getEventDispatcher();
    auto* fixed = EventListenerTouchOneByOne::create();
    fixed->onTouchBegan = [this](Touch*, Event*) {
        journal.push_back("fixed began");
        return false;
    };
    dispatcher->addEventListenerWithFixedPriority(fixed, 1);
    removeThenTouchInside([dispatcher, fixed] { dispatcher->removeEventListener(fixed); });
    director->mainLoop();  // the pool lets go: the dispatcher holds the listeners' only references
    tap(Vec2(1, 1));
    journal.clear();
    tap(Vec2(1, 1));
    EXPECT_EQ(journal, (std::vector<std::string>{"remover began"}));
}

TEST_F(EventsTest, NodeDestroyedTakesItsListenersAlong) {
    Node* node = touchNode(scene, "gone", 0, true, false);
    size_t before = director->getEventDispatcher()->getListenerCount();
    node->removeFromParent();
    director->mainLoop();
    EXPECT_EQ(director->getEventDispatcher()->getListenerCount(), before - 1);
    tap(Vec2(1, 1));
    EXPECT_TRUE(journal.empty());
}

// A node closed by its own touch (a popup's close button) is destroyed while the delivery
// still runs; what the dispatcher keeps about it must not outlive it, and the nodes that
// stay, one of them listening again after its listener was replaced, keep hearing.
TEST_F(EventsTest, NodeDestroyedByItsOwnTouchLeavesTheOthersHearing) {
    Node* closing = Node::create();
    closing->setName("closing");
    scene->addChild(closing, 5);
    auto* closer = EventListenerTouchOneByOne::create();
    closer->onTouchBegan = [this, closing](Touch*, Event*) {
        journal.push_back("closing began");
        closing->removeFromParent();  // the last reference: destroyed here, mid-delivery
        return false;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(closer, closing);
    Node* staying = touchNode(scene, "staying", 0, false, false);
    director->mainLoop();  // the pool lets go: the scene holds the only reference
    tap(Vec2(1, 1));
    EXPECT_EQ(journal, (std::vector<std::string>{"closing began", "staying began"}));

    // The staying node's listener replaced by a new one: only the new one hears.
    director->getEventDispatcher()->removeEventListenersForTarget(staying);
    auto* again = EventListenerTouchOneByOne::create();
    again->onTouchBegan = [this](Touch*, Event*) {
        journal.push_back("again began");
        return false;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(again, staying);
    journal.clear();
    tap(Vec2(1, 1));
    EXPECT_EQ(journal, (std::vector<std::string>{"again began"}));
}

TEST_F(EventsTest, FixedPriorityListenersHearBeforeOrAfterTheSceneGraph) {
    touchNode(scene, "graph", 0, false, false);
    auto fixed = [&](const std::string& name, int priority) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, name](Touch*, Event*) {
            journal.push_back(name);
            return false;
        };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(l, priority);
    };
    fixed("after", 10);
    fixed("first", -20);
    fixed("second", -10);
    fixed("refused", 0);
    tap(Vec2(1, 1));
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second", "graph began", "after"}));
    EXPECT_TRUE(logged("priority 0"));
}

TEST_F(EventsTest, BackKeyReachesKeyboardListenersOfRunningNodes) {
    std::vector<std::string> keys;
    auto listen = [&](Node* node, const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyReleased = [&keys, name](KeyCode key, Event*) {
            if (key == KeyCode::KEY_BACK) keys.push_back(name + " back released");
        };
        l->onKeyPressed = [&keys, name](KeyCode key, Event*) {
            if (key == KeyCode::KEY_BACK) keys.push_back(name + " back pressed");
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    };
    Node* layer = Node::create();
    scene->addChild(layer);
    listen(layer, "layer");
    Node* offstage = Node::create();
    offstage->retain();
    listen(offstage, "offstage");
    layer->setVisible(false);  // keys do not depend on visibility
    director->dispatchKeyTap(KeyCode::KEY_BACK);
    director->dispatchKey(KeyCode::KEY_ESCAPE, false);
    director->mainLoop();
    EXPECT_EQ(keys, (std::vector<std::string>{"layer back pressed", "layer back released"}));
    offstage->release();
}

// The order of delivery is kept from one touch to the next: every change below alters it, and
// the touch after the change must follow the tree as it is then, never the order kept from the
// touch before it.
struct OrderCase {
    const char* change;
    std::function<void(Node* stage, Node* back, Node* front, Node* holder, Node* inner)> before;
    std::function<void(Node* stage, Node* back, Node* front, Node* holder, Node* inner)> apply;
    std::vector<std::string> heard;
};

TEST_F(EventsTest, KeptOrderFollowsEveryChangeOfTheTree) {
    using Change = std::function<void(Node*, Node*, Node*, Node*, Node*)>;
    const Change nothing = [](Node*, Node*, Node*, Node*, Node*) {};
    const std::vector<OrderCase> cases = {
            {"nothing changes", nothing, nothing, {"front", "inner", "holder", "back"}},
            {"a node moved in front",
             nothing,
             [](Node*, Node* back, Node*, Node*, Node*) { back->setLocalZOrder(9); },
             {"back", "front", "inner", "holder"}},
            {"a child moved behind its parent",
             nothing,
             [](Node*, Node*, Node*, Node*, Node* inner) { inner->setLocalZOrder(-1); },
             {"front", "holder", "inner", "back"}},
            {"a node hidden",
             nothing,
             [](Node*, Node*, Node* front, Node*, Node*) { front->setVisible(false); },
             {"inner", "holder", "back"}},
            {"a parent hidden",
             nothing,
             [](Node*, Node*, Node*, Node* holder, Node*) { holder->setVisible(false); },
             {"front", "back"}},
            {"a node shown again",
             [](Node*, Node*, Node* front, Node*, Node*) { front->setVisible(false); },
             [](Node*, Node*, Node* front, Node*, Node*) { front->setVisible(true); },
             {"front", "inner", "holder", "back"}},
            {"a node reordered while its parent is hidden, then shown",
             [](Node*, Node*, Node*, Node* holder, Node*) { holder->setVisible(false); },
             [](Node*, Node*, Node*, Node* holder, Node* inner) {
                 inner->setLocalZOrder(-1);
                 holder->setVisible(true);
             },
             {"front", "holder", "inner", "back"}},
            {"a node removed",
             nothing,
             [](Node*, Node*, Node* front, Node*, Node*) { front->removeFromParent(); },
             {"inner", "holder", "back"}},
            {"a node re-parented",
             nothing,
             [](Node*, Node*, Node* front, Node*, Node* inner) {
                 inner->retain();
                 inner->removeFromParent();
                 front->addChild(inner);
                 inner->release();
             },
             {"inner", "front", "holder", "back"}},
            {"a listener added",
             nothing,
             [this](Node* stage, Node*, Node*, Node*, Node*) { touchNode(stage, "new", 7, false, false); },
             {"new", "front", "inner", "holder", "back"}},
            {"a node detached without its listeners",
             nothing,
             [](Node*, Node*, Node* front, Node*, Node*) {
                 front->retain();
                 front->removeFromParentAndCleanup(false);
                 front->autorelease();
             },
             {"inner", "holder", "back"}},
            {"a second listener on a node",
             nothing,
             [this](Node*, Node* back, Node*, Node*, Node*) { listenOn(back, "back2", false, false); },
             {"front", "inner", "holder", "back2", "back"}},
            {"a listener removed",
             nothing,
             [this](Node*, Node*, Node* front, Node*, Node*) {
                 director->getEventDispatcher()->removeEventListenersForTarget(front);
             },
             {"inner", "holder", "back"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.change);
        Node* stage = Node::create();
        scene->addChild(stage);
        Node* back = touchNode(stage, "back", 0, false, false);
        Node* front = touchNode(stage, "front", 5, false, false);
        Node* holder = touchNode(stage, "holder", 1, false, false);
        Node* inner = touchNode(holder, "inner", 0, false, false);
        c.before(stage, back, front, holder, inner);
        tap(Vec2(1, 1));
        journal.clear();
        c.apply(stage, back, front, holder, inner);
        tap(Vec2(1, 1));
        std::vector<std::string> began;
        for (const std::string& line : journal)
            if (line.size() > 6 && line.compare(line.size() - 6, 6, " began") == 0)
                began.push_back(line.substr(0, line.size() - 6));
        EXPECT_EQ(began, c.heard);
        stage->removeFromParent();
        journal.clear();
    }
}

}  // namespace
