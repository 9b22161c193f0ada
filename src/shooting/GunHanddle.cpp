#include "shooting/GunHanddle.hpp"
void GunHanddle::start() {}
void GunHanddle::SwitchGun(int) {}
void GunHanddle::SwitchGun() {}
void GunHanddle::Shoot() {}
void GunHanddle::Zoom() {}
void GunHanddle::ZoomToggle() {}
void GunHanddle::ZoomAdjust(int) {}
void GunHanddle::OffsetAdjust(ef::Vector2) {}
void GunHanddle::Reload() {}
void GunHanddle::HoldBreath(int) {}
void GunHanddle::Hide(ef::SceneObject*, bool) {}
