#pragma once
#include "platform/scene/Ref.hpp"
#include "shooting/AS_BulletHiter.hpp"
#include "shooting/DamageManager.hpp"

// A head: like a body part, with triple damage and its own suffix.
class Hit_Head : public ef::ComponentOf<Hit_Head, AS_BulletHiter> {
  public:
    int Suffix = 2;
    float DamageMult = 3.0f;
    ef::Ref<DamageManager> damageManage;

    void start() override;
    void OnHit(const ef::RaycastHit& hit, AS_Bullet& bullet) override;
};
