#pragma once
#include "platform/scene/Ref.hpp"
#include "shooting/AS_BulletHiter.hpp"
#include "shooting/DamageManager.hpp"

// A body part: passes the bullet's damage (times DamageMult) to the target's damage handler.
class Hit_Body : public ef::ComponentOf<Hit_Body, AS_BulletHiter> {
  public:
    int Suffix = 0;
    float DamageMult = 1.0f;
    ef::Ref<DamageManager> damageManage;

    void start() override;
    void OnHit(const ef::RaycastHit& hit, AS_Bullet& bullet) override;
};
