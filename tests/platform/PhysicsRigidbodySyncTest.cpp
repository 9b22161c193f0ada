// A rigid body left as it was keeps the pose the world holds without it being worked out again;
// whatever did change, the world then holds what a body made afresh at that moment would get.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/PhysicsSystem.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "support/SceneFixture.hpp"

using namespace ef;

namespace {

class PhysicsRigidbodySyncTest : public SceneFixture {};

TEST_F(PhysicsRigidbodySyncTest, EveryChangeReachesTheWorldAndNothingElseMovesIt) {
    struct Rig {
        SceneObject* root;
        SceneObject* arm;
        SceneObject* carried;  // a kinematic body shaped by its box
        SceneObject* marker;   // a kinematic body whose only collider is a trigger, like a path end
        SceneObject* faller;   // a body left to the simulation
    };
    struct Case {
        std::string name;
        std::function<void(Rig&)> change;
    };
    // Cases that use this helper capture it by reference, which holds because they run inside this
    // same test body.
    auto boxOf = [](SceneObject* o) { return o->getComponent<BoxCollider>(); };
    const std::vector<Case> cases = {
        {"nothing", [](Rig&) {}},
        {"own position", [](Rig& r) { r.carried->transform().localPosition.x += 2; }},
        {"own turn",
         [](Rig& r) {
             r.marker->transform().rotate({0, 0, 90});
         }},
        {"the arm turned",
         [](Rig& r) {
             // Carried and Marker have to follow through their parent, while Faller, which is not
             // under Arm, must stay as it was.
             r.arm->transform().rotate({0, 45, 0});
         }},
        {"the root scaled",
         [](Rig& r) {
             // Arm's offset scales along with the boxes: Carried goes from (1, 3, 10) to (2, 3,
             // 30).
             r.root->transform().localScale = {2, 1, 3};
         }},
        {"moved away and back over two syncs",
         [](Rig& r) {
             // The middle sync hands the world the raised pose, so coming back to the first values
             // is still a change that the next sync must pass on.
             r.marker->transform().localPosition.y += 4;
             Physics::syncTransforms();
             r.marker->transform().localPosition.y -= 4;
         }},
        {"a new parent, no value written", [](Rig& r) { r.marker->setParent(r.carried, false); }},
        {"box size",
         [&](Rig& r) {
             boxOf(r.carried)->size = {4, 1, 1};
         }},
        {"box center",
         [&](Rig& r) {
             boxOf(r.carried)->center = {0, 1, 0};
         }},
        {"the shape made a trigger", [&](Rig& r) { boxOf(r.carried)->isTrigger = true; }},
        {"the trigger made solid", [&](Rig& r) { boxOf(r.marker)->isTrigger = false; }},
        {"another layer", [](Rig& r) { r.carried->layer = r.marker->layer = 9; }},
        {"made dynamic", [](Rig& r) { r.marker->getComponent<Rigidbody>()->isKinematic = false; }},
        {"a step of the simulation",
         [this](Rig&) { engine.system<PhysicsSystem>().physicsStep(1.0f / 50.0f); }},
    };
    PhysicsWorld& world = engine.system<PhysicsSystem>().world();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyScene();
        Rig r{};
        r.root = &scene().createObject("Root");
        r.arm = &scene().createObject("Arm", r.root);
        r.arm->transform().localPosition = {0, 3, 10};
        r.carried = &scene().createObject("Carried", r.arm);
        r.carried->transform().localPosition = {1, 0, 0};
        r.carried->addComponent<BoxCollider>().size = {1, 2, 3};
        r.carried->addComponent<Rigidbody>().isKinematic = true;
        r.marker = &scene().createObject("Marker", r.arm);
        r.marker->transform().localPosition = {-2, 0, 0};
        r.marker->addComponent<BoxCollider>().isTrigger = true;
        r.marker->addComponent<Rigidbody>().isKinematic = true;
        // A root object with no parent, so changes to Root and Arm do not reach it, and its twin
        // is made at the root too.
        r.faller = &scene().createObject("Faller");
        r.faller->transform().localPosition = {5, 20, 0};
        r.faller->addComponent<BoxCollider>();
        r.faller->addComponent<Rigidbody>();
        // Brings the bodies into the world before the change, so that the second sync meets bodies
        // it already holds and not new ones.
        Physics::syncTransforms();
        c.change(r);
        Physics::syncTransforms();
        // All three are compared whichever one was changed, so a change that wrongly spilled over
        // to another body would show as well.
        for (SceneObject* o : {r.carried, r.marker, r.faller}) {
            SCOPED_TRACE(o->name);
            const Rigidbody& held = *o->getComponent<Rigidbody>();
            SceneObject& twin = scene().createObject("Twin", o->parent());
            // After the simulation step these are the values the step left on Faller's transform;
            // the comparison holds only if they agree with the pose the world has for its body.
            twin.transform().localPosition = o->transform().localPosition;
            twin.transform().localRotation = o->transform().localRotation;
            twin.transform().localScale = o->transform().localScale;
            twin.layer = o->layer;
            // The body takes its shape from the collider, so the box is copied as well, and both
            // are in place before the sync that makes the twin's body.
            twin.addComponentCopy(*o->getComponent<BoxCollider>());
            const auto& fresh = static_cast<const Rigidbody&>(twin.addComponentCopy(held));
            Physics::syncTransforms();
            const BodyHandle a = held.bodyHandle();
            const BodyHandle b = fresh.bodyHandle();
            // Kind follows isKinematic, which the copied Rigidbody carries over; layer comes from
            // the object and was set by hand above.
            EXPECT_EQ(world.kind(a), world.kind(b));
            EXPECT_EQ(world.layer(a), world.layer(b));
            EXPECT_EQ(world.shape(a), world.shape(b));
            EXPECT_EQ(world.position(a), world.position(b));
            EXPECT_EQ(world.rotation(a), world.rotation(b));
            // The twin stands exactly where its original does, so it is removed before the next
            // body is compared.
            scene().destroyNow(twin);
        }
    }
}

}  // namespace
