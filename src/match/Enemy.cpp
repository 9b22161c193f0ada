/*
 * Makes an object wander: a countdown picks a random target and state, the object turns toward the
 * target, and the state chooses the clip and the sideways motion. The fall speed is kept apart in
 * fallvelocity and put into the move last. Ground is tested before the move, so speed gained in
 * one frame takes effect in the next.
 */
#include "match/Enemy.hpp"

#include "match/Blend.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/core/Random.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"

namespace {
constexpr float kFall = -90.0f;  // fall acceleration before GravityMult, units per second squared
}

void Enemy::awake() {
    if (!Myself) Myself = &object();
    characterController = getComponent<ef::CharacterController>();
    if (auto* clips = Myself->getComponent<ef::ClipPlayer>()) clips->playQueued(IdlePose);
}

void Enemy::update() {
    const float dt = ef::Time::deltaTime();
    // The countdown is in updates, not seconds, and starts at 0, so the first update picks a
    // target.
    if (timethink <= 0) {
        targetPosition = ef::Vector3(static_cast<float>(ef::Random::range(-200, 200)), 0.0f,
                                     static_cast<float>(ef::Random::range(-200, 200)));
        timethink = ef::Random::range(100, 500);
        state = ef::Random::range(0, 2);
    } else {
        timethink -= 1;
    }
    isGrounded = GroundChecking();

    ef::Transform& t = transform();
    const ef::Vector3 position = t.position();
    // Taking the walker's own height keeps the turn level; otherwise it would tilt toward a target
    // at height 0.
    targetPosition.y = position.y;
    const ef::Vector3 toTarget = ef::Math::normalizeSafe(targetPosition - position);
    // Standing on the target itself there is no direction to face.
    if (toTarget != ef::Vector3(0.0f))
        t.setRotation(Blend::nlerp(t.rotation(), ef::Math::lookRotation(toTarget), 5 * dt));

    ef::ClipPlayer* clips = this->clips();
    // State 0 runs, and any other value stands.
    if (state == 0) {
        if (clips) clips->crossFade(RunPose, 0.3f);
        // With Slip 10 and a 0.02 s frame, the motion closes 0.2 of the gap to the new heading.
        moveDirection = ef::Math::lerp(moveDirection, toTarget, Slip * dt);
    } else {
        if (clips) clips->crossFade(IdlePose, 0.3f);
        moveDirection = ef::Vector3(0.0f);
    }

    // Must follow the branches above, which rewrite the whole vector. Speed scales the fall too:
    // -9 at Speed 3 moves at 27 units per second downward.
    moveDirection.y = fallvelocity;
    if (characterController) characterController->move(moveDirection * Speed * dt);
    if (!isGrounded) fallvelocity += GravityMult * kFall * dt;
}

ef::ClipPlayer* Enemy::clips() {
    ef::SceneObject* owner = Myself.get();
    // An owner whose player was not found is searched again on each call, so a player added later
    // is picked up.
    if (owner != clipsOwner_ || (owner && !clips_)) {
        clipsOwner_ = owner;
        clips_ = owner ? owner->getComponent<ef::ClipPlayer>() : nullptr;
    }
    return clips_.get();
}

bool Enemy::GroundChecking() {
    ef::Collider* collider = characterController ? characterController.get() : getComponent<ef::Collider>();
    if (!collider) return false;
    if (characterController && characterController->isGrounded()) return true;
    const ef::Bounds b = collider->bounds();
    // The ray starts at the centre of the bounds, not at the feet, and its length is measured from
    // there.
    return ef::Physics::raycast(b.center, -ef::Math::up(), DistanceToGround + 0.1f);
}
