#include "match/MatchSwitchedSound.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/game/PlayerRigParts.hpp"
#include "scenes/meshes/MeshLibrary.hpp"
#include "scenes/meshes/RifleMesh.hpp"
#include "scenes/sounds/GameSounds.hpp"
#include "shooting/CharacterMotor.hpp"
#include "shooting/FPSController.hpp"
#include "shooting/FPSInputControllerMobile.hpp"
#include "shooting/Gun.hpp"
#include "shooting/GunHanddle.hpp"
#include "shooting/GunViewFit.hpp"

namespace player_rig {

namespace {

using ef::Vector3;

// The rifle's four clips. The model itself sways (the gun moves it), so the clips move its
// body and bolt, which hang below it.
void addRifleClips(ef::ClipPlayer& clips) {
    const Vector3 bolt = RifleMesh::boltOffset();
    const Vector3 back(0, 0, -RifleMesh::boltTravel());

    auto idle = ef::AnimationClip::make("Idle", 2.4f, true);
    idle->position("RifleBody", 0, {0, 0, 0})
        .position("RifleBody", 1.2f, {0, 0.004f, 0})
        .position("RifleBody", 2.4f, {0, 0, 0});
    idle->position("RifleBody/Bolt", 0, bolt).rotation("RifleBody/Bolt", 0, {0, 0, 0});
    idle->rotation("RifleBody", 0, {0, 0, 0});

    auto shoot = ef::AnimationClip::make("Shoot", 0.35f);
    shoot->position("RifleBody", 0, {0, 0, 0})
        .position("RifleBody", 0.05f, {0, 0.012f, -0.09f})
        .position("RifleBody", 0.35f, {0, 0, 0});
    shoot->rotation("RifleBody", 0, {0, 0, 0})
        .rotation("RifleBody", 0.05f, {-8, 0, 0})
        .rotation("RifleBody", 0.35f, {0, 0, 0});

    // Lift the handle, pull back, push home, turn down: the case leaves on the pull.
    auto boltClip = ef::AnimationClip::make("Bolt", 1.0f);
    boltClip->rotation("RifleBody/Bolt", 0, {0, 0, 0})
        .rotation("RifleBody/Bolt", 0.18f, {0, 0, 75})
        .rotation("RifleBody/Bolt", 0.72f, {0, 0, 75})
        .rotation("RifleBody/Bolt", 0.88f, {0, 0, 0});
    boltClip->position("RifleBody/Bolt", 0, bolt)
        .position("RifleBody/Bolt", 0.18f, bolt)
        .position("RifleBody/Bolt", 0.38f, bolt + back)
        .position("RifleBody/Bolt", 0.58f, bolt + back)
        .position("RifleBody/Bolt", 0.72f, bolt);
    // The rifle cants toward the eye and drops a little while the hand works the bolt, so
    // the handle's lift and pull show beside the scope.
    boltClip->rotation("RifleBody", 0, {0, 0, 0})
        .rotation("RifleBody", 0.2f, {-5, -4, 16})
        .rotation("RifleBody", 0.7f, {-5, -4, 16})
        .rotation("RifleBody", 0.95f, {0, 0, 0});
    boltClip->position("RifleBody", 0, {0, 0, 0})
        .position("RifleBody", 0.2f, {0, 0.02f, -0.02f})
        .position("RifleBody", 0.7f, {0, 0.02f, -0.02f})
        .position("RifleBody", 0.95f, {0, 0, 0});

    auto reload = ef::AnimationClip::make("Reload", 2.2f);
    reload->rotation("RifleBody", 0, {0, 0, 0})
        .rotation("RifleBody", 0.4f, {14, 0, -28})
        .rotation("RifleBody", 1.7f, {14, 0, -28})
        .rotation("RifleBody", 2.2f, {0, 0, 0});
    reload->position("RifleBody", 0, {0, 0, 0})
        .position("RifleBody", 0.4f, {0, -0.12f, 0.02f})
        .position("RifleBody", 1.0f, {0, -0.1f, 0.02f})
        .position("RifleBody", 1.7f, {0, -0.12f, 0.02f})
        .position("RifleBody", 2.2f, {0, 0, 0});

    clips.addClip(idle);  // first: the clip it plays on its own
    clips.addClip(shoot);
    clips.addClip(boltClip);
    clips.addClip(reload);
}

ef::SceneObject& child(ef::Scene& scene, ef::SceneObject& parent, const char* name, Vector3 position,
                       int layer) {
    ef::SceneObject& o = scene.createObject(name, &parent);
    o.transform().localPosition = position;
    o.layer = layer;
    return o;
}

Gun& buildRifle(ef::Scene& scene, ef::SceneObject& cameraObject, const Templates& templates) {
    // At 1280x720 the muzzle ends a hand's width below and right of the crosshair, the receiver
    // and its bolt sit left of the fire button, the butt runs off the corner as if at the
    // shoulder, and the rifle covers well under a fifth of the screen.
    ef::SceneObject& rifle = child(scene, cameraObject, "Rifle", {0.10f, -0.17f, 0.45f}, kRifleLayer);
    rifle.transform().localRotation = ef::Math::euler(-2, 0, 0);
    rifle.transform().localScale = Vector3(0.55f);
    ef::SceneObject& body = child(scene, rifle, "RifleBody", {0, 0, 0}, kRifleLayer);
    body.addComponent<ef::MeshRenderer>(RifleMesh::rifle(), MeshLibrary::vertexColored()).castShadows = false;
    ef::SceneObject& bolt = child(scene, body, "Bolt", RifleMesh::boltOffset(), kRifleLayer);
    bolt.addComponent<ef::MeshRenderer>(RifleMesh::bolt(), MeshLibrary::vertexColored()).castShadows = false;
    ef::SceneObject& muzzle = child(scene, body, "MuzzlePoint", RifleMesh::muzzle(), kRifleLayer);
    // Its right axis, tilted up, is where the cases fly.
    ef::SceneObject& shellSpawn = child(scene, body, "ShellSpawn", RifleMesh::ejectionPort(), kRifleLayer);
    shellSpawn.transform().localRotation = ef::Math::euler(0, 0, 35);

    addRifleClips(rifle.addComponent<ef::ClipPlayer>());
    rifle.addComponent<ef::AudioSource>().volume = 0.9f;
    rifle.addComponent<MatchSwitchedSound>();  // the shot, bolt and reload keep to the sound switch

    Gun& gun = rifle.addComponent<Gun>();
    gun.Bullets = templates.bullet;
    gun.Shell = templates.shell;
    gun.ShellSpawn = shellSpawn;
    gun.MuzzlePoint = muzzle;
    gun.MuzzleFX = templates.muzzleFlash;
    // Eight magnifications: rest and the knob's seven notches.
    gun.ZoomFOVLists = {20, 15, 11, 8, 6, 4.5f, 3.5f, 2.5f};
    gun.CrosshairImg = crosshairSprite();
    gun.SoundGunFire = GameSounds::get(GameSounds::kShot);
    gun.SoundBoltStart = GameSounds::get(GameSounds::kBolt);
    gun.SoundReloadStart = GameSounds::get(GameSounds::kReload);
    return gun;
}

}  // namespace

Rig buildRig(ef::Scene& scene, const Templates& templates) {
    Rig rig;
    ef::SceneObject& player = scene.createObject("Player");
    player.tag = "Player";
    rig.player = &player;
    auto& capsule = player.addComponent<ef::CharacterController>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    capsule.center = {0, 0.9f, 0};
    player.addComponent<CharacterMotor>();
    FPSController& look = player.addComponent<FPSController>();
    GunHanddle& handler = player.addComponent<GunHanddle>();
    FPSInputControllerMobile& input = player.addComponent<FPSInputControllerMobile>();

    ef::SceneObject& cameraObject = scene.createObject("FPSCamera", &player);
    cameraObject.tag = "MainCamera";
    cameraObject.transform().localPosition = {0, kEyeHeight, 0};
    ef::Camera& main = cameraObject.addComponent<ef::Camera>();
    main.fieldOfView = kMainFieldOfView;
    main.cullingMask = ~(1 << kRifleLayer);
    cameraObject.addComponent<ef::AudioListener>();

    // The rifle's own camera: a steady view drawn over the main one, so the rifle never
    // clips into the world and keeps its size while the main view zooms.
    ef::SceneObject& gunCameraObject = scene.createObject("GunCamera", &cameraObject);
    ef::Camera& gunCamera = gunCameraObject.addComponent<ef::Camera>();
    gunCamera.fieldOfView = 50;
    gunCamera.nearClip = 0.05f;
    gunCamera.farClip = 20;
    gunCamera.depth = 1;
    gunCamera.clearFlags = ef::CameraClearFlags::DepthOnly;
    gunCamera.cullingMask = 1 << kRifleLayer;
    gunCameraObject.addComponent<GunViewFit>().referenceFieldOfView = gunCamera.fieldOfView;

    Gun& gun = buildRifle(scene, cameraObject, templates);

    look.FPSCamera = main;
    look.GunView = gunCamera;
    handler.FPScamera = main;

    rig.mainCamera = &main;
    rig.gunCamera = &gunCamera;
    rig.look = &look;
    rig.input = &input;
    rig.rifle = &gun;
    return rig;
}

}  // namespace player_rig
