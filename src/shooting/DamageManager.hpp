#pragma once
#include <string>

#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"

// The damage handler of a generic target (a practice dummy): health, death and a log line of
// each hit. The dragons take their damage from the bullet-follow preset instead.
class DamageManager : public ef::ComponentOf<DamageManager> {
  public:
    int HP = 100;
    bool hideOnDeath = true;  // the target's object is switched off when it dies
    // What the last hit carried.
    int lastDamage = 0;
    ef::Vector3 lastVelocity{0};
    float lastDistance = 0;
    int lastSuffix = -1;
    int hits = 0;

    virtual void ApplyDamage(int damage, ef::Vector3 velocity, float distance, int suffix);
    bool dead() const { return HP <= 0; }
};
