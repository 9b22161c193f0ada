/*
 * Keeps one gun of the rig active and passes the player's commands to it. start gives the guns the
 * shared camera before it selects the first one, and SwitchGun then sets CurrentGun, which the
 * forwarding methods use and without which they do nothing.
 */
#include "shooting/GunHanddle.hpp"

#include "platform/render/Camera.hpp"
#include "platform/scene/SceneObject.hpp"
#include "shooting/FPSController.hpp"
#include "shooting/Gun.hpp"

void GunHanddle::start() {
    // A list filled beforehand is kept; children are searched only when it is empty.
    if (Guns.empty())
        for (Gun* g : object().getComponentsInChildren<Gun>(true)) Guns.emplace_back(g);
    for (auto& g : Guns) {
        if (!g || !FPScamera) continue;
        g->NormalCamera = FPScamera;
        // Must precede SwitchGun, because SetActive writes fovTemp into the camera.
        g->fovTemp = FPScamera->fieldOfView;
    }
    SwitchGun(0);
}

void GunHanddle::SwitchGun(int index) {
    if (!FPScamera || !FPScamera->enabled()) return;
    // The guns are put away before the index is checked, so an index out of range leaves none
    // active while GunIndex and CurrentGun keep their values.
    for (auto& g : Guns)
        if (g) g->SetActive(false);
    if (Guns.empty() || index < 0 || index >= static_cast<int>(Guns.size())) return;
    GunIndex = index;
    CurrentGun = Guns[static_cast<std::size_t>(index)];
    if (CurrentGun) CurrentGun->SetActive(true);
}

void GunHanddle::SwitchGun() {
    const int next = GunIndex + 1;
    // Wraps around: with three guns, index 2 is followed by 0.
    SwitchGun(next >= static_cast<int>(Guns.size()) ? 0 : next);
}

void GunHanddle::Shoot() {
    if (CurrentGun) CurrentGun->Shoot();
}

void GunHanddle::Zoom() {
    if (CurrentGun) CurrentGun->Zooming = !CurrentGun->Zooming;
}

void GunHanddle::ZoomToggle() {
    if (CurrentGun) CurrentGun->ZoomToggle();
}

void GunHanddle::ZoomAdjust(int delta) {
    if (CurrentGun) CurrentGun->ZoomDelta(delta);
}

void GunHanddle::OffsetAdjust(ef::Vector2 delta) {
    if (CurrentGun) CurrentGun->OffsetAdjust(delta);
}

void GunHanddle::Reload() {
    if (CurrentGun) CurrentGun->Reload();
}

void GunHanddle::HoldBreath(int noiseMult) {
    if (CurrentGun && CurrentGun->FPSmotor) CurrentGun->FPSmotor->Holdbreath(static_cast<float>(noiseMult));
}

void GunHanddle::Hide(ef::SceneObject* /*gun*/, bool /*show*/) {}
