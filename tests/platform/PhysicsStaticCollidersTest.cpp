#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/PhysicsSystem.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "support/SceneFixture.hpp"

using namespace ef;

namespace {

// A static ground with a static slab on it, and a box that moves.
class PhysicsStaticCollidersTest : public SceneFixture {
  public:
    void SetUp() override {
        emptyScene();
        ground = &box("Ground", nullptr, {0, -1, 0}, {100, 2, 100}, true);
        slab = &box("Slab", ground, {0, 1, 10}, {4, 1, 4}, true);
        mover = &box("Mover", nullptr, {20, 0, 0}, {1, 1, 1}, false);
        Physics::syncTransforms();
    }

    SceneObject& box(const std::string& name, SceneObject* parent, Vector3 at, Vector3 size, bool isStatic) {
        SceneObject& o = scene().createObject(name, parent);
        o.transform().localPosition = at;
        auto& c = o.addComponent<BoxCollider>();
        c.size = size;
        c.isStatic = isStatic;
        return o;
    }
    PhysicsSystem& physics() { return engine.system<PhysicsSystem>(); }
    // What a ray straight down at (x, z) strikes first, or "".
    static std::string below(float x, float z) {
        RaycastHit hit;
        return Physics::raycast({x, 50, z}, {0, -1, 0}, hit, 100) ? hit.collider->object().name : "";
    }
    // Every sync must leave the moving box where its object is.
    void expectMoverFollows(float x) {
        mover->transform().localPosition.x = x;
        Physics::syncTransforms();
        EXPECT_EQ(below(x, 0), "Mover");
        EXPECT_EQ(physics().world().position(mover->getComponent<Collider>()->bodyHandle()),
                  Vector3(x, 0, 0));
    }

    SceneObject* ground = nullptr;
    SceneObject* slab = nullptr;
    SceneObject* mover = nullptr;
};

// Static colliders are posed when they join the world and then left alone; colliders and rigid
// bodies coming and going around them must neither lose them nor stop the others' syncs.
TEST_F(PhysicsStaticCollidersTest, StaticCollidersStayRightWhileOthersComeGoAndMove) {
    EXPECT_EQ(below(0, 10), "Slab");
    EXPECT_EQ(below(0, -10), "Ground");
    expectMoverFollows(25);

    // A static collider joining later is posed at its first sync.
    SceneObject& late = box("Late", ground, {-10, 1, 0}, {2, 1, 2}, true);
    EXPECT_EQ(below(-10, 0), "Late");
    expectMoverFollows(30);

    // Out of the world and back in.
    slab->getComponent<Collider>()->setEnabled(false);
    EXPECT_EQ(below(0, 10), "Ground");
    expectMoverFollows(35);
    slab->getComponent<Collider>()->setEnabled(true);
    EXPECT_EQ(below(0, 10), "Slab");

    // A rigid body takes the static slab as its shape (the slab's own body goes), then goes
    // itself: the slab needs its own body again, though nothing of it changed.
    const std::size_t bodies = physics().world().bodyCount();
    auto& rb = slab->addComponent<Rigidbody>();
    rb.isKinematic = true;
    Physics::syncTransforms();
    EXPECT_EQ(physics().world().bodyCount(), bodies);
    EXPECT_EQ(slab->getComponent<Collider>()->bodyHandle(), rb.bodyHandle());
    EXPECT_EQ(below(0, 10), "Slab");
    expectMoverFollows(40);
    slab->removeComponent(rb);
    Physics::syncTransforms();
    EXPECT_EQ(physics().world().bodyCount(), bodies);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 50, 10}, {0, -1, 0}, hit, 100));
    EXPECT_EQ(hit.collider, slab->getComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    expectMoverFollows(45);

    // A moving collider that comes after the static ones, and one that goes.
    SceneObject& ball = scene().createObject("Ball");
    ball.addComponent<SphereCollider>();
    ball.transform().localPosition = {-20, 0, 0};
    EXPECT_EQ(below(-20, 0), "Ball");
    ball.transform().localPosition = {-20, 0, 5};
    Physics::syncTransforms();
    EXPECT_EQ(below(-20, 5), "Ball");
    scene().destroyNow(late);
    EXPECT_EQ(below(-10, 0), "Ground");
    ball.transform().localPosition = {-20, 0, 10};
    Physics::syncTransforms();
    EXPECT_EQ(below(-20, 10), "Ball");
    expectMoverFollows(50);
    EXPECT_TRUE(physics().movedStatics().empty());
}

// A static collider is never looked at again, so any change to it is a slip in the code that
// built it: the check names the collider for every kind of change that would reach the world,
// and for none that would not.
TEST_F(PhysicsStaticCollidersTest, EveryChangeToAStaticColliderIsFoundAndNothingElse) {
    struct Case {
        std::string name;
        std::function<void(PhysicsStaticCollidersTest&)> change;
        std::vector<std::string> found;  // the colliders' objects, in the order they joined
    };
    using T = PhysicsStaticCollidersTest;
    const std::vector<Case> cases = {
        {"nothing", [](T&) {}, {}},
        {"the same values written again",
         [](T& t) {
             t.slab->transform().localPosition = {0, 1, 10};
             t.slab->getComponent<BoxCollider>()->size = {4, 1, 4};
         },
         {}},
        {"the moving box moved", [](T& t) { t.mover->transform().localPosition.y += 3; }, {}},
        {"own position", [](T& t) { t.slab->transform().localPosition.z += 1; }, {"Slab"}},
        {"own turn",
         [](T& t) {
             t.slab->transform().rotate({0, 30, 0});
         },
         {"Slab"}},
        {"the parent moved", [](T& t) { t.ground->transform().localPosition.y = -2; }, {"Ground", "Slab"}},
        {"the parent scaled",
         [](T& t) {
             t.ground->transform().localScale = {1, 2, 1};
         },
         {"Ground", "Slab"}},
        {"box size", [](T& t) { t.slab->getComponent<BoxCollider>()->size.x = 5; }, {"Slab"}},
        {"box center", [](T& t) { t.slab->getComponent<BoxCollider>()->center.y = 1; }, {"Slab"}},
        {"made a trigger", [](T& t) { t.slab->getComponent<BoxCollider>()->isTrigger = true; }, {"Slab"}},
        {"another layer", [](T& t) { t.slab->layer = 9; }, {"Slab"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.change(*this);
        std::vector<std::string> found;
        for (const Collider* moved : physics().movedStatics()) found.push_back(moved->object().name);
        EXPECT_EQ(found, c.found);
        // Taken out and put back, a static collider is posed afresh, as it now stands.
        for (SceneObject* o : {ground, slab}) {
            o->getComponent<Collider>()->setEnabled(false);
            o->getComponent<Collider>()->setEnabled(true);
        }
        Physics::syncTransforms();
        EXPECT_TRUE(physics().movedStatics().empty());
    }
}

// Debug builds look at the static colliders at every sync and stop at the first one changed.
TEST_F(PhysicsStaticCollidersTest, DebugBuildsStopAtTheSyncAfterAStaticColliderChanged) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check runs in debug builds only";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    slab->transform().localPosition.x = 3;
    EXPECT_DEATH(Physics::syncTransforms(), "Slab is marked static");
#endif
}

}  // namespace
