#pragma once
#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class CharacterController;
}

// The rig's movement component: the player stands on the rooftop, so it only keeps the body on
// the ground and carries what the look controller reads (boost, body velocity, jump request).
class CharacterMotor : public ef::ComponentOf<CharacterMotor> {
  public:
    float boostMults = 1;
    bool inputJump = false;
    ef::Vector3 inputMoveDirection{0};  // world units per second asked by movement input
    float jumpSpeed = 4;
    float gravity = 9.81f;
    ef::Ref<ef::CharacterController> controller;  // the character body; found on creation

    void awake() override;
    void update() override;

    // Velocity of the character body, zero without one.
    ef::Vector3 velocity() const;
    float speed() const;

  private:
    float verticalSpeed_ = 0;
};
