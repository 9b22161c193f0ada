#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class AudioSource;
class Camera;
class ClipPlayer;
class SceneObject;
}  // namespace ef
class FPSController;

// The sniper rifle: the firing cycle of one shot (fire, cooldown, bolt, reload), the bullets
// and cases it spawns, the scope (field of view, overlay, look sensitivity), sway and crosshair.
// The bolt's end closes the shot for the match: HUD unlock, life check, attack-wave check.
class Gun : public ef::ComponentOf<Gun> {
  public:
    enum State : int { Ready = 0, Cooldown = 1, BoltCycle = 2, ReloadStart = 3, Reloading = 4 };

    static Gun* instance;

    bool Active = true;
    ef::Ref<ef::SceneObject> Bullets;
    float LifeTimeBullet = 5;
    ef::Ref<ef::SceneObject> Shell;
    ef::Ref<ef::SceneObject> ShellSpawn;
    ef::Ref<ef::SceneObject> MuzzlePoint;
    ef::Ref<ef::SceneObject> MuzzleFX;
    ef::Ref<ef::Camera> NormalCamera;
    float FireRate = 0.2f;
    std::vector<float> ZoomFOVLists;
    int IndexZoom = 0;
    ef::Vector2 Offset{0};
    float CooldownTime = 0.8f;
    float BoltTime = 0.35f;
    std::shared_ptr<const ef::Sprite> CrosshairImg;
    std::shared_ptr<const ef::Sprite> CrosshairZoom;
    bool HideGunWhileZooming = true;
    ef::AudioClipPtr SoundGunFire;
    ef::AudioClipPtr SoundBoltEnd;
    ef::AudioClipPtr SoundBoltStart;
    ef::AudioClipPtr SoundReloadStart;
    ef::AudioClipPtr SoundReloadEnd;
    float MouseSensitive = 1;
    bool Zooming = false;
    bool SemiAuto = false;
    bool InfinityAmmo = true;
    int BulletNum = 1;
    int Spread = 0;
    int Clip = 30;
    int ClipSize = 30;
    int AmmoIn = 1;
    int AmmoPack = 90;
    float MouseSensitiveZoom = 0.5f;
    bool boltout = false;
    float timefire = 0;
    int gunState = Ready;
    ef::Ref<ef::AudioSource> audiosource;
    float fovTemp = 60;
    float cooldowntime = 0;
    ef::Quaternion rotationTemp{1, 0, 0, 0};
    ef::Vector3 positionTemp{0};
    std::string IdlePose = "Idle";
    std::string ShootPose = "Shoot";
    std::string ReloadPose = "Reload";
    std::string BoltPose = "Bolt";
    ef::Ref<FPSController> FPSmotor;
    ef::Ref<ef::SceneObject> zoomLence;
    float zVal = 0;
    // The attack movie is playing: the match flow holds the flag, the rifle reads it there.
    bool dragonMovie() const;

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onGUI() override;
    void onDestroy() override;

    void Shoot();
    void SetActive(bool active);
    void ZoomDelta(int plus);
    void ZoomToggle();
    void Zoom() { Zooming = !Zooming; }
    void Reload();
    void OffsetAdjust(ef::Vector2 adj) { Offset += adj; }
    int zoomValue();

  private:
    ef::ClipPlayer* clips() const;
    void lowerModel();
    void ejectShell();
    void stateStep(ef::ClipPlayer& anim);
    void endShot();
    void playSound(const ef::AudioClipPtr& clip);
};
