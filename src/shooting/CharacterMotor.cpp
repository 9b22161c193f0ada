/*
 * Each frame combines the requested movement with a vertical speed kept between frames, and moves
 * the character controller by the result.
 */
#include "shooting/CharacterMotor.hpp"

#include <glm/geometric.hpp>

#include "platform/physics/CharacterController.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"

void CharacterMotor::awake() {
    if (!controller) controller = object().getComponent<ef::CharacterController>();
}

void CharacterMotor::update() {
    if (!controller) return;
    const float dt = ef::Time::deltaTime();
    if (dt <= 0) return;
    if (controller->isGrounded()) {
        // Resetting on the ground keeps fall speed from building up while standing. A jump request
        // is not cleared here.
        verticalSpeed_ = inputJump ? jumpSpeed : 0;
    } else {
        verticalSpeed_ -= gravity * dt;
    }
    // Boost scales the requested movement only, not jumping or falling.
    const ef::Vector3 motion = inputMoveDirection * boostMults + ef::Vector3(0, verticalSpeed_, 0);
    controller->move(motion * dt);
}

ef::Vector3 CharacterMotor::velocity() const { return controller ? controller->velocity() : ef::Vector3(0); }

float CharacterMotor::speed() const { return glm::length(velocity()); }
