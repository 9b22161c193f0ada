/*
 * Runs colliders, rigid bodies and the character controller through small scenes and compares what
 * rays, trigger calls and the physics world report with results worked out by hand or taken from a
 * fresh copy. Changes to objects the world already holds are passed on by
 * Physics::syncTransforms() or a stepped frame, so tests sync or step after writing to a transform
 * before they ask the world about it. Which body a collider belongs to is asked straight after the
 * change instead. The table-driven tests build a new scene for every case, which keeps one change
 * from leaking into the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/PhysicsSystem.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "support/SceneFixture.hpp"

using namespace ef;

namespace {

// Writes down every trigger call its object hears, as "enter:Other" / "exit:Other".
struct TriggerLog : ComponentOf<TriggerLog> {
    // Must point at a log that outlives the component before the first trigger call, since both
    // handlers write through it unchecked.
    std::vector<std::string>* out = nullptr;
    void onTriggerEnter(Collider& other) override {
        out->push_back(object().name + " enter:" + other.object().name);
    }
    void onTriggerExit(Collider& other) override {
        out->push_back(object().name + " exit:" + other.object().name);
    }
};

// Like a path end: makes its box a trigger with a kinematic body when it comes to life.
struct MakeTrigger : ComponentOf<MakeTrigger> {
    // The BoxCollider must already be on the object, because its pointer is used without a check;
    // the Rigidbody is added here.
    void awake() override {
        object().addComponent<Rigidbody>().isKinematic = true;
        object().getComponent<BoxCollider>()->isTrigger = true;
    }
};

class PhysicsComponentsTest : public SceneFixture {
  protected:
    void SetUp() override { emptyScene(); }

    // Makes a root object, so the position given is also its world position; a caller that wants a
    // parent sets it afterwards.
    SceneObject& box(const std::string& name, Vector3 position, Vector3 size = Vector3(1.0f)) {
        SceneObject& o = scene().createObject(name);
        o.transform().localPosition = position;
        o.addComponent<BoxCollider>().size = size;
        return o;
    }
};

TEST_F(PhysicsComponentsTest, RaysReportTheColliderAndFollowTheScene) {
    SceneObject& near = box("Near", {0, 0, 10});
    near.transform().localScale = {1, 1, 4};  // front face at z 8
    SceneObject& far = box("Far", {0, 0, 20});
    SceneObject& body = scene().createObject("Body");
    body.transform().localPosition = {0, 0, 30};
    // The collider sits on the child and the Rigidbody on the parent, so a hit has to look up the
    // chain to name its body.
    SceneObject& part = scene().createObject("Part", &body);
    part.addComponent<SphereCollider>();
    auto& rb = body.addComponent<Rigidbody>();
    rb.isKinematic = true;

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, near.getComponent<BoxCollider>());
    EXPECT_EQ(hit.transform, &near.transform());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);

    auto all = Physics::raycastAll({0, 0, 0}, {0, 0, 1});
    // Near is struck at 8, Far at 19.5 and Part at 29.5. The loop finds Part by its collider, so
    // the test does not depend on the order of the hits.
    ASSERT_EQ(all.size(), 3u);
    for (const RaycastHit& h : all) {
        if (h.collider == part.getComponent<SphereCollider>()) {
            EXPECT_EQ(h.rigidbody, &rb);  // the child collider belongs to the body above it
            EXPECT_NEAR(h.distance, 29.5f, 1e-4f);
        }
    }

    // Moved, disabled and destroyed colliders, seen once the scene has been synced again.
    near.transform().localPosition.x = 50;
    // With Near moved aside and Far switched off, Part is the first thing left on the ray: its
    // centre is at 40 and its radius 0.5, so the hit comes at 39.5.
    far.getComponent<BoxCollider>()->setEnabled(false);
    body.transform().localPosition.z = 40;
    Physics::syncTransforms();
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.transform, &part.transform());
    EXPECT_NEAR(hit.distance, 39.5f, 1e-4f);
    // Part goes with its parent. A frame is stepped before the rays are cast, and then Near, now
    // at x 50, is the one collider left to strike.
    destroy(body);
    stepFrames(1);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_TRUE(Physics::raycast({50, 0, 0}, {0, 0, 1}, hit));
}

// The rigid body a ray hit reports is the nearest one above the collider as the scene stands
// now: asked once before each change and once after it.
TEST_F(PhysicsComponentsTest, AttachedRigidbodyIsTheNearestAboveAfterEveryChange) {
    struct Rig {
        SceneObject* top;
        SceneObject* mid;
        SceneObject* part;  // carries the collider
        SceneObject* other;
    };
    struct Case {
        std::string name;
        std::function<void(Rig&)> change;
        std::string expected;  // the object of the rigid body found, or ""
    };
    const std::vector<Case> cases = {
        {"nothing", [](Rig&) {}, "Top"},
        {"a body on the middle object", [](Rig& r) { r.mid->addComponent<Rigidbody>(); }, "Mid"},
        {"the top's body removed", [](Rig& r) { r.top->removeComponent(*r.top->getComponent<Rigidbody>()); },
         ""},
        {"the top's body disabled", [](Rig& r) { r.top->getComponent<Rigidbody>()->setEnabled(false); },
         "Top"},
        {"the part moved under another body", [](Rig& r) { r.part->setParent(r.other); }, "Other"},
        {"the middle moved under another body",
         [](Rig& r) {
             // Neither the old body nor the old parent is left above Part, so the answer can come
             // only from Other.
             r.top->removeComponent(*r.top->getComponent<Rigidbody>());
             r.mid->setParent(r.other);
         },
         "Other"},
        {"the part taken out of the chain", [](Rig& r) { r.part->setParent(nullptr); }, ""},
        {"the top's object destroyed with the chain under another body",
         [this](Rig& r) {
             // Mid has to leave Top first; destroying Top while it still held Mid would take Part
             // and its collider along.
             r.mid->setParent(r.other);
             scene().destroyNow(*r.top);
         },
         "Other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyScene();
        Rig r{};
        r.top = &scene().createObject("Top");
        r.top->addComponent<Rigidbody>().isKinematic = true;
        r.mid = &scene().createObject("Mid", r.top);
        r.part = &scene().createObject("Part", r.mid);
        const Collider& collider = r.part->addComponent<SphereCollider>();
        r.other = &scene().createObject("Other");
        r.other->addComponent<Rigidbody>().isKinematic = true;
        // Asking before the change matters beyond checking the setup: an answer kept from this
        // call would be out of date afterwards, and the second call would show it.
        ASSERT_EQ(collider.attachedRigidbody(), r.top->getComponent<Rigidbody>());
        c.change(r);
        const Rigidbody* found = collider.attachedRigidbody();
        // No body found becomes the empty name, so cases that expect none fit the same comparison.
        EXPECT_EQ(found ? found->object().name : "", c.expected);
    }
}

TEST_F(PhysicsComponentsTest, TriggerCallsReachBothObjectsOnceEachWay) {
    std::vector<std::string> log;
    // The box reaches from x -1 to 1 and the sphere on Legs has a radius of 0.5, so they overlap
    // while Legs is between about x -1.5 and 1.5.
    SceneObject& end = box("End", {0, 0, 0}, {2, 2, 2});
    end.addComponent<MakeTrigger>();
    end.addComponent<TriggerLog>().out = &log;
    SceneObject& legs = scene().createObject("Legs");
    legs.transform().localPosition = {-5, 0, 0};
    legs.addComponent<SphereCollider>();
    auto& legsLog = legs.addComponent<TriggerLog>();
    legsLog.out = &log;
    // The log pointer is set all the same, because the handlers will run and write through it.
    legsLog.setEnabled(false);  // disabled components still hear trigger calls

    // A static collider passing another static trigger sets nothing off.
    SceneObject& plain = box("Plain", {0, 10, 0}, {2, 2, 2});
    // Rock is placed at the centre of this box, so the two overlap from the first step on. Any
    // call between them would still not reach the log, as neither carries a TriggerLog.
    plain.getComponent<BoxCollider>()->isTrigger = true;
    SceneObject& rock = scene().createObject("Rock");
    rock.transform().localPosition = {0, 10, 0};
    rock.addComponent<SphereCollider>();

    // 41 steps carry Legs from x -5 to 5. At 0.25 a step it cannot jump over the box, which is 2
    // wide, so the overlap is seen over many steps and must still give just one enter and one exit
    // for each object.
    for (int i = 0; i <= 40; ++i) {
        legs.transform().localPosition.x = -5.0f + 0.25f * static_cast<float>(i);
        stepFrames(1, 0.02f);
    }
    // The order is checked too: End hears each event before Legs does.
    EXPECT_EQ(log, (std::vector<std::string>{"End enter:Legs", "Legs enter:End", "End exit:Legs",
                                             "Legs exit:End"}));
}

TEST_F(PhysicsComponentsTest, RigidBodiesFallAndTakeForcesGivenAtTheirBirth) {
    SceneObject& ground = box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    (void)ground;
    SceneObject& shellTemplate = scene().createTemplate("Shell");
    shellTemplate.addComponent<BoxCollider>().size = {0.1f, 0.1f, 0.3f};
    shellTemplate.addComponent<Rigidbody>().mass = 0.5f;
    stepFrames(1, 0.02f);

    // A clone is pushed at once, before the world has a body for it.
    SceneObject& shell = instantiate(shellTemplate, Vector3(0, 5, 0), Math::identity());
    auto* rb = shell.getComponent<Rigidbody>();
    // Without gravity the velocity along x comes from the force alone and the shell keeps its
    // height while the push is measured.
    rb->useGravity = false;
    rb->addForce({2, 0, 0});
    rb->addTorque({0, 0.01f, 0});
    stepFrames(1, 0.02f);
    // Force over mass times the step: 2 / 0.5 * 0.02 gives a speed of 0.08.
    EXPECT_NEAR(rb->velocity().x, 2.0f / 0.5f * 0.02f, 1e-5f);
    EXPECT_GT(rb->angularVelocity().y, 0.0f);
    EXPECT_GT(shell.transform().position().x, 0.0f);
    stepFrames(1, 0.02f);
    EXPECT_NEAR(rb->velocity().x, 2.0f / 0.5f * 0.02f, 1e-5f);  // the force lasted one step

    // Gravity brings it down onto the ground, where it rests; the template never moved.
    rb->useGravity = true;
    // The drift and spin left from the push are cleared, so the shell drops level. The ground's
    // top is at y 0 and the shell is 0.1 high, which puts its resting centre at 0.05.
    rb->setVelocity({0, 0, 0});
    rb->setAngularVelocity({0, 0, 0});
    stepSeconds(3.0f, 0.02f);
    EXPECT_NEAR(shell.transform().position().y, 0.05f, 0.03f);
    EXPECT_EQ(shellTemplate.transform().position(), Vector3(0.0f));

    // A body without colliders still flies; rays pass through it.
    SceneObject& bullet = scene().createObject("Bullet");
    auto& bulletBody = bullet.addComponent<Rigidbody>();
    bulletBody.useGravity = false;
    bulletBody.setVelocity({0, 0, 790});
    stepFrames(1, 0.02f);
    // One step at 790 units a second covers 15.8.
    EXPECT_NEAR(bullet.transform().position().z, 790.0f * 0.02f, 1e-3f);
    EXPECT_FALSE(Physics::raycast({0, 1, 10}, {0, 0, 1}, 100.0f));
}

TEST_F(PhysicsComponentsTest, CharacterStandsWalksAndStopsAtWalls) {
    box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    box("Wall", {5.5f, 5, 0}, {1, 10, 40});
    SceneObject& player = scene().createObject("Player");
    player.transform().localPosition = {0, 1.5f, 0};
    auto& cc = player.addComponent<CharacterController>();
    cc.skinWidth = 0.02f;
    EXPECT_NE(player.getComponent<Collider>(), nullptr);  // a character is a collider

    stepFrames(1, 0.02f);
    // The capsule's lower end starts 0.5 above the ground, so a move of 2 down is cut short by the
    // floor and leaves the centre at 1.
    cc.move({0, -2, 0});
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(player.transform().position().y, 1.0f, 0.03f);  // capsule of height 2 on the ground
    EXPECT_NEAR(cc.bounds().center.y, 1.0f, 0.03f);

    // The wall's near face is at x 5, and the capsule's radius of 0.5 stops the centre at 4.5,
    // well short of the 10 asked for. The result is a set of bits, so the side flag is tested with
    // a mask.
    const int flags = cc.move({10, 0, 0});
    EXPECT_TRUE(flags & CharacterController::kCollidedSides);
    EXPECT_NEAR(player.transform().position().x, 4.5f, 0.03f);

    // Rays strike the character.
    RaycastHit hit;
    // Cast along z at the character's own x, where the wall, which begins at x 5, is out of the
    // way.
    ASSERT_TRUE(Physics::raycast({player.transform().position().x, 1, -10}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &cc);
}

// A sync works again only what changed; whatever the change, the world then holds what a
// collider made afresh at that moment would give it.
TEST_F(PhysicsComponentsTest, EveryKindOfChangeReachesTheWorld) {
    struct Rig {
        SceneObject* root;
        SceneObject* arm;  // holds the three colliders below and the character beside them
        SceneObject* box;
        SceneObject* ball;
        SceneObject* pill;
        SceneObject* walker;
    };
    struct Case {
        std::string name;
        std::function<void(Rig&)> change;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Rig&) {}},
        {"own position", [](Rig& r) { r.box->transform().localPosition.x += 2; }},
        {"own turn",
         [](Rig& r) {
             r.pill->transform().rotate({0, 0, 90});
         }},
        {"the arm turned",
         [](Rig& r) {
             // Nothing is written on the collider objects themselves; they must notice the turn
             // through their parent.
             r.arm->transform().rotate({0, 45, 0});
         }},
        {"the root scaled",
         [](Rig& r) {
             r.root->transform().localScale = {2, 1, 3};
         }},
        {"moved away and back over two syncs",
         [](Rig& r) {
             // The sync in between has already given the world the raised pose. The last values
             // equal the first ones, yet the second sync still has work to do: comparing with the
             // starting pose alone would leave the ball 4 too high.
             r.ball->transform().localPosition.y += 4;
             Physics::syncTransforms();
             r.ball->transform().localPosition.y -= 4;
         }},
        {"a new parent, unmoved since the last sync, no value written",
         [](Rig& r) { r.ball->setParent(r.box, false); }},
        {"box size",
         [](Rig& r) {
             r.box->getComponent<BoxCollider>()->size = {4, 1, 1};
         }},
        {"box center",
         [](Rig& r) {
             r.box->getComponent<BoxCollider>()->center = {0, 1, 0};
         }},
        {"sphere radius", [](Rig& r) { r.ball->getComponent<SphereCollider>()->radius = 2; }},
        {"capsule height and axis",
         [](Rig& r) {
             r.pill->getComponent<CapsuleCollider>()->height = 5;
             r.pill->getComponent<CapsuleCollider>()->direction = 0;
         }},
        {"made a trigger", [](Rig& r) { r.box->getComponent<BoxCollider>()->isTrigger = true; }},
        {"another layer", [](Rig& r) { r.ball->layer = 9; }},
        // The character's own sync looks at the arm in a round of its own: the colliders
        // beside it must still see the arm's move at the next sync.
        {"the arm moved, then the character walked",
         [](Rig& r) {
             r.arm->transform().localPosition.z += 3;
             r.walker->getComponent<CharacterController>()->move({0.5f, 0, 0});
         }},
    };
    // Taken once and read in every case, so the system and its world have to outlive each
    // emptyScene().
    PhysicsWorld& world = engine.system<PhysicsSystem>().world();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyScene();
        Rig r{};
        r.root = &scene().createObject("Root");
        r.arm = &scene().createObject("Arm", r.root);
        r.arm->transform().localPosition = {0, 3, 10};
        r.box = &box("Box", {1, 0, 0}, {1, 2, 3});
        // Made as a root object, then hung under Arm with its local values kept: local (1, 0, 0)
        // under an arm at (0, 3, 10) puts it at (1, 3, 10).
        r.box->setParent(r.arm, false);
        r.ball = &scene().createObject("Ball", r.arm);
        r.ball->transform().localPosition = {-1, 0, 0};
        r.ball->addComponent<SphereCollider>().center = {0, 0.5f, 0};
        r.pill = &scene().createObject("Pill", r.arm);
        r.pill->transform().localPosition = {0, 0, 2};
        r.pill->addComponent<CapsuleCollider>();
        r.walker = &scene().createObject("Walker", r.arm);
        r.walker->transform().localPosition = {0, 0, -4};
        r.walker->addComponent<CharacterController>();
        // Lets the world take in the scene as built. Without this sync the change would arrive
        // together with the new colliders, and the handling of later changes would not be
        // exercised.
        Physics::syncTransforms();
        c.change(r);
        Physics::syncTransforms();
        for (SceneObject* o : {r.box, r.ball, r.pill}) {
            SCOPED_TRACE(o->name);
            const Collider& held = *o->getComponent<Collider>();
            // The twin shares the parent and the local values, so its pose is worked out through
            // the same chain of transforms. That is why the checks below can ask for exact
            // equality rather than a tolerance.
            SceneObject& twin = scene().createObject("Twin", o->parent());
            twin.transform().localPosition = o->transform().localPosition;
            twin.transform().localRotation = o->transform().localRotation;
            twin.transform().localScale = o->transform().localScale;
            // The layer belongs to the object, so copying the component does not bring it along.
            twin.layer = o->layer;
            const auto& fresh = static_cast<const Collider&>(twin.addComponentCopy(held));
            // Gives the twin its body before the handles are read.
            Physics::syncTransforms();
            const BodyHandle a = held.bodyHandle();
            const BodyHandle b = fresh.bodyHandle();
            EXPECT_EQ(world.kind(a), world.kind(b));
            EXPECT_EQ(world.layer(a), world.layer(b));
            EXPECT_EQ(world.shape(a), world.shape(b));
            EXPECT_EQ(world.position(a), world.position(b));
            EXPECT_EQ(world.rotation(a), world.rotation(b));
            // Removed at once, so that no twin is left in the scene when the next collider is
            // compared.
            scene().destroyNow(twin);
        }
    }
}

}  // namespace
