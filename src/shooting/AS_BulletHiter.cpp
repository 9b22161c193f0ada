#include "shooting/AS_BulletHiter.hpp"
void AS_BulletHiter::awake() {}
void AS_BulletHiter::OnHit(const ef::RaycastHit&, AS_Bullet&) {}
void AS_BulletHiter::AddAudio(ef::Vector3) {}
void AS_BulletHiter::hitWithDamage(const ef::RaycastHit&, AS_Bullet&, DamageManager*, int, float) {}
