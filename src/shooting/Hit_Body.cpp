/*
 * Forwards hits with this part's suffix and multiplier, looking up the handler on RootObject if
 * none is assigned.
 */
#include "shooting/Hit_Body.hpp"

#include "platform/scene/SceneObject.hpp"

void Hit_Body::start() {
    if (!damageManage && RootObject) damageManage = RootObject->getComponent<DamageManager>();
}

void Hit_Body::OnHit(const ef::RaycastHit& hit, AS_Bullet& bullet) {
    hitWithDamage(hit, bullet, damageManage.get(), Suffix, DamageMult);
}
