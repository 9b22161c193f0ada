/*
 * Plays the impact sound at the hit point, then runs the base handling.
 */
#include "shooting/Hit_Normal.hpp"

#include "platform/physics/RaycastHit.hpp"

void Hit_Normal::OnHit(const ef::RaycastHit& hit, AS_Bullet& bullet) {
    AddAudio(hit.point);
    AS_BulletHiter::OnHit(hit, bullet);
}
