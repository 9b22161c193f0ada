/*
 * Forwards hits with the head's suffix and multiplier; an assigned handler takes precedence over
 * RootObject's.
 */
#include "shooting/Hit_Head.hpp"

#include "platform/scene/SceneObject.hpp"

void Hit_Head::start() {
    if (!damageManage && RootObject) damageManage = RootObject->getComponent<DamageManager>();
}

void Hit_Head::OnHit(const ef::RaycastHit& hit, AS_Bullet& bullet) {
    hitWithDamage(hit, bullet, damageManage.get(), Suffix, DamageMult);
}
