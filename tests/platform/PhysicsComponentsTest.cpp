#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "support/SceneFixture.hpp"

using namespace ef;

namespace {

// Writes down every trigger call its object hears, as "enter:Other" / "exit:Other".
struct TriggerLog : ComponentOf<TriggerLog> {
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
    void awake() override {
        object().addComponent<Rigidbody>().isKinematic = true;
        object().getComponent<BoxCollider>()->isTrigger = true;
    }
};

class PhysicsComponentsTest : public SceneFixture {
  protected:
    void SetUp() override { emptyScene(); }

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
    ASSERT_EQ(all.size(), 3u);
    for (const RaycastHit& h : all) {
        if (h.collider == part.getComponent<SphereCollider>()) {
            EXPECT_EQ(h.rigidbody, &rb);  // the child collider belongs to the body above it
            EXPECT_NEAR(h.distance, 29.5f, 1e-4f);
        }
    }

    // Moved, disabled and destroyed colliders, seen once the scene has been synced again.
    near.transform().localPosition.x = 50;
    far.getComponent<BoxCollider>()->setEnabled(false);
    body.transform().localPosition.z = 40;
    Physics::syncTransforms();
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.transform, &part.transform());
    EXPECT_NEAR(hit.distance, 39.5f, 1e-4f);
    destroy(body);
    stepFrames(1);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_TRUE(Physics::raycast({50, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(PhysicsComponentsTest, TriggerCallsReachBothObjectsOnceEachWay) {
    std::vector<std::string> log;
    SceneObject& end = box("End", {0, 0, 0}, {2, 2, 2});
    end.addComponent<MakeTrigger>();
    end.addComponent<TriggerLog>().out = &log;
    SceneObject& legs = scene().createObject("Legs");
    legs.transform().localPosition = {-5, 0, 0};
    legs.addComponent<SphereCollider>();
    auto& legsLog = legs.addComponent<TriggerLog>();
    legsLog.out = &log;
    legsLog.setEnabled(false);  // disabled components still hear trigger calls

    // A static collider passing another static trigger sets nothing off.
    SceneObject& plain = box("Plain", {0, 10, 0}, {2, 2, 2});
    plain.getComponent<BoxCollider>()->isTrigger = true;
    SceneObject& rock = scene().createObject("Rock");
    rock.transform().localPosition = {0, 10, 0};
    rock.addComponent<SphereCollider>();

    for (int i = 0; i <= 40; ++i) {
        legs.transform().localPosition.x = -5.0f + 0.25f * static_cast<float>(i);
        stepFrames(1, 0.02f);
    }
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
    rb->useGravity = false;
    rb->addForce({2, 0, 0});
    rb->addTorque({0, 0.01f, 0});
    stepFrames(1, 0.02f);
    EXPECT_NEAR(rb->velocity().x, 2.0f / 0.5f * 0.02f, 1e-5f);
    EXPECT_GT(rb->angularVelocity().y, 0.0f);
    EXPECT_GT(shell.transform().position().x, 0.0f);
    stepFrames(1, 0.02f);
    EXPECT_NEAR(rb->velocity().x, 2.0f / 0.5f * 0.02f, 1e-5f);  // the force lasted one step

    // Gravity brings it down onto the ground, where it rests; the template never moved.
    rb->useGravity = true;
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
    cc.move({0, -2, 0});
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(player.transform().position().y, 1.0f, 0.03f);  // capsule of height 2 on the ground
    EXPECT_NEAR(cc.bounds().center.y, 1.0f, 0.03f);

    const int flags = cc.move({10, 0, 0});
    EXPECT_TRUE(flags & CharacterController::kCollidedSides);
    EXPECT_NEAR(player.transform().position().x, 4.5f, 0.03f);

    // Rays strike the character.
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({player.transform().position().x, 1, -10}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &cc);
}

}  // namespace
