#pragma once

#include "platform/physics/Collider.hpp"

namespace ef {

// An upright capsule moved by move(): it slides along what it meets and stops on the ground.
// It is a collider: rays hit it and it sets off triggers.
class CharacterController : public ComponentOf<CharacterController, Collider> {
  public:
    static constexpr int kCollidedSides = 1;
    static constexpr int kCollidedAbove = 2;
    static constexpr int kCollidedBelow = 4;

    float radius = 0.5f;
    float height = 2.0f;       // end to end, caps included
    float slopeLimit = 45.0f;  // degrees; steeper surfaces are walls
    float skinWidth = 0.08f;   // gap kept to what it touches

    // Moves by motion (world units); returns the kCollided* flags of this move.
    int move(const Vector3& motion);
    bool isGrounded() const { return grounded_; }
    int collisionFlags() const { return flags_; }
    Vector3 velocity() const { return velocity_; }  // of the last move, per second of frame time

    PhysicsShape worldShape(const Vector3& lossyScale) const override;
    ShapeSettings shapeSettings() const override;
    bool upright() const override { return true; }

  private:
    bool grounded_ = false;
    int flags_ = 0;
    Vector3 velocity_{0.0f};
};

}  // namespace ef
