#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class CharacterController;
class ClipPlayer;
class SceneObject;
}  // namespace ef

// A scenery walker: wanders to random targets, running or standing, and falls under its own
// gravity until it finds ground.
class Enemy : public ef::ComponentOf<Enemy> {
  public:
    float GravityMult = 1;
    float Slip = 10;
    // The object whose clip player plays the poses; the walker itself when not set.
    ef::Ref<ef::SceneObject> Myself;
    float Speed = 3;
    std::vector<ef::AudioClipPtr> footstepSound;
    ef::Vector3 targetPosition{0};
    int timethink = 0;
    std::string RunPose = "Run";
    std::string IdlePose = "Idle";
    float DistanceToGround = 0.1f;

    void awake() override;
    void update() override;
    bool GroundChecking();

    // For tests and the state dump.
    float fallVelocity() const { return fallvelocity; }
    int currentState() const { return state; }

  private:
    float fallvelocity = 0;
    ef::Vector3 moveDirection{0};
    int state = 0;
    ef::Ref<ef::CharacterController> characterController;
    bool isGrounded = false;
    // The clip player of Myself, found again only when Myself changes.
    ef::ClipPlayer* clips();
    ef::SceneObject* clipsOwner_ = nullptr;
    ef::Ref<ef::ClipPlayer> clips_;
};
