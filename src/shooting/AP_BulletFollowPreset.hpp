#pragma once
#include "shooting/AS_ActionPreset.hpp"

// The game's bullet-time preset: turns the bullet's reports into the bullet-time show and the
// outcome of the shot. Only a shot that saw its target at launch can score.
class AP_BulletFollowPreset : public ef::ComponentOf<AP_BulletFollowPreset, AS_ActionPreset> {
  public:
    float ZoomMulti = 1.0f;
    bool detected = false;

    void Shoot(ef::SceneObject& bullet) override;
    void FirstDetected(AS_Bullet& bullet, AS_BulletHiter& receiver, ef::Vector3 point) override;
    void TargetDetected(AS_Bullet& bullet, AS_BulletHiter& receiver, ef::Vector3 point) override;
    void TargetHited(AS_Bullet& bullet, AS_BulletHiter& receiver, ef::Vector3 point) override;

  private:
    void followBeside(AS_Bullet& bullet);
    void scoreHit(AS_BulletHiter& receiver);
};
