#include "shooting/AS_ActionPreset.hpp"
void AS_ActionPreset::start() {}
void AS_ActionPreset::Initialize() {}
void AS_ActionPreset::Shoot(ef::SceneObject&) {}
void AS_ActionPreset::FirstDetected(AS_Bullet&, AS_BulletHiter&, ef::Vector3) {}
void AS_ActionPreset::TargetDetected(AS_Bullet&, AS_BulletHiter&, ef::Vector3) {}
void AS_ActionPreset::TargetHited(AS_Bullet&, AS_BulletHiter&, ef::Vector3) {}
void AS_ActionPreset::OnBulletDestroy() {}
ef::Routine AS_ActionPreset::checkBulletPassing(ef::Ref<ef::SceneObject>, ef::Ref<ef::SceneObject>) { co_return; }
