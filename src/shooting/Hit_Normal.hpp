#pragma once
#include "shooting/AS_BulletHiter.hpp"

// A receiver that only sounds and leaves its lingering effect.
class Hit_Normal : public ef::ComponentOf<Hit_Normal, AS_BulletHiter> {
  public:
    void OnHit(const ef::RaycastHit& hit, AS_Bullet& bullet) override;
};
