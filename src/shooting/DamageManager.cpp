/*
 * Records each hit on a living target, subtracts its damage and handles death once.
 */
#include "shooting/DamageManager.hpp"

#include "platform/core/Log.hpp"
#include "platform/scene/SceneObject.hpp"

void DamageManager::ApplyDamage(int damage, ef::Vector3 velocity, float distance, int suffix) {
    // Later hits change nothing, so the last-hit fields keep the fatal hit.
    if (dead()) return;
    lastDamage = damage;
    lastVelocity = velocity;
    lastDistance = distance;
    lastSuffix = suffix;
    ++hits;
    HP -= damage;
    if (!dead()) return;
    ef::Log::write("Target down: " + object().name);
    if (hideOnDeath) object().setActive(false);
}
