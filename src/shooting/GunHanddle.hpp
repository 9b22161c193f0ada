#pragma once
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class Camera;
class SceneObject;
}  // namespace ef
class Gun;

// Holds the rig's guns, activates one and forwards the player's commands to it.
class GunHanddle : public ef::ComponentOf<GunHanddle> {
  public:
    ef::Ref<ef::Camera> FPScamera;
    std::vector<ef::Ref<Gun>> Guns;
    int GunIndex = 0;
    ef::Ref<Gun> CurrentGun;

    void start() override;

    void SwitchGun(int index);
    void SwitchGun();
    void Shoot();
    void Zoom();
    void ZoomToggle();
    void ZoomAdjust(int delta);
    void OffsetAdjust(ef::Vector2 delta);
    void Reload();
    void HoldBreath(int noiseMult);
    void Hide(ef::SceneObject* gun, bool show);
};
