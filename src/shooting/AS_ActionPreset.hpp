#pragma once
#include "platform/core/Math.hpp"
#include "platform/routine/Routine.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class SceneObject;
}
class AS_ActionCamera;
class AS_Bullet;
class AS_BulletHiter;

// What the bullet-time camera does for a shot: receives the bullet's reports and drives the
// camera. This base keeps the target bookkeeping and ends bullet time on a near miss.
class AS_ActionPreset : public ef::ComponentOf<AS_ActionPreset> {
  public:
    ef::Ref<AS_ActionCamera> ActionCam;

    void start() override;

    // Finds the scene's bullet-time camera.
    void Initialize();

    virtual void Shoot(ef::SceneObject& bullet);
    virtual void FirstDetected(AS_Bullet& bullet, AS_BulletHiter& receiver, ef::Vector3 point);
    virtual void TargetDetected(AS_Bullet& bullet, AS_BulletHiter& receiver, ef::Vector3 point);
    virtual void TargetHited(AS_Bullet& bullet, AS_BulletHiter& receiver, ef::Vector3 point);
    virtual void OnBulletDestroy();

    // Ends bullet time just after the bullet passes the point nearest the target, unless it hit.
    ef::Routine checkBulletPassing(ef::Ref<ef::SceneObject> bullet, ef::Ref<ef::SceneObject> target);
};
