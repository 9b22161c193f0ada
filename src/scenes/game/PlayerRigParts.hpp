#pragma once
// The pieces of the player's rig and the shooting content, built in this order by buildPlayerRig.
#include <memory>

#include "platform/core/Math.hpp"

namespace ef {
class Camera;
class Scene;
class SceneObject;
struct Sprite;
}  // namespace ef
class AS_ActionCamera;
class FPSController;
class FPSInputControllerMobile;
class Gun;

namespace player_rig {

// Where the player stands and how the views are layered.
inline constexpr float kEyeHeight = 2.0f;
inline constexpr int kRifleLayer = 8;  // drawn by the rifle's own camera only
// The player's own on-screen controls (the zoom dial): in the player's view, never in a movie.
inline constexpr int kControlsLayer = 9;
inline constexpr int kMovieCullingMask = ~(1 << kControlsLayer);
inline constexpr float kMainFieldOfView = 60;

struct Templates {
    ef::SceneObject* bullet = nullptr;
    ef::SceneObject* shell = nullptr;
    ef::SceneObject* muzzleFlash = nullptr;
    ef::SceneObject* impact = nullptr;     // dust where a bullet strikes scenery
    ef::SceneObject* bloodHit = nullptr;   // burst where it strikes a target
    ef::SceneObject* bloodFlow = nullptr;  // trail behind a bullet that went through a target
};
Templates buildTemplates(ef::Scene& scene);

struct Rig {
    ef::SceneObject* player = nullptr;
    ef::Camera* mainCamera = nullptr;
    ef::Camera* gunCamera = nullptr;
    FPSController* look = nullptr;
    FPSInputControllerMobile* input = nullptr;
    Gun* rifle = nullptr;
};
Rig buildRig(ef::Scene& scene, const Templates& templates);

// Scope lens, zoom frame (corner brackets round the aim), zoom knob with its back plate.
void buildZoomControls(ef::Scene& scene, Rig& rig);

AS_ActionCamera& buildBulletTimeCamera(ef::Scene& scene);

// Practice targets with hit receivers in front of the rig.
void buildPracticeTargets(ef::Scene& scene, const Templates& templates);

// Pictures drawn in code.
std::shared_ptr<const ef::Sprite> crosshairSprite();

}  // namespace player_rig

namespace player_rig {
// Cross-part references of the shooting content (run by wireGameScene).
void wireShooting(ef::Scene& scene);
}  // namespace player_rig
