#pragma once
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class SceneObject;
struct RaycastHit;
}  // namespace ef
class AS_Bullet;
class DamageManager;

// Marks a collider as something a bullet may detect and strike. Its root object is the target
// as a whole; the hit variants add an impact sound and pass damage to the target's handler.
class AS_BulletHiter : public ef::ComponentOf<AS_BulletHiter> {
  public:
    ef::Ref<ef::SceneObject> ParticleHit;
    ef::Ref<ef::SceneObject> ParticleFlow;
    float ParticleLifeTime = 5;
    float ParticleParticleFlowLifeTime = 5;
    ef::Ref<ef::SceneObject> RootObject;
    ef::Ref<ef::SceneObject> DecayFX;
    float DecayDuration = 10;
    std::vector<ef::AudioClipPtr> Sounds;

    void awake() override;

    virtual void OnHit(const ef::RaycastHit& hit, AS_Bullet& bullet);
    void AddAudio(ef::Vector3 point);

  protected:
    // The body and head variants: damage by the bullet, then sound and lingering effect.
    void hitWithDamage(const ef::RaycastHit& hit, AS_Bullet& bullet, DamageManager* handler, int suffix,
                       float damageMult);
};
