/*
 * Builds two separate pieces of the shooting content: the camera that follows a bullet, and the
 * boards to practise on. The camera object is created with its view, listener and light switched
 * off, so it changes nothing on screen until something enables them. Each target is a root holding
 * the hit points, with a board, a bullseye and a post as children; the board and the bullseye
 * carry their own colliders and hit receivers, so a strike on one can be told from a strike on the
 * other.
 */
#include "platform/audio/AudioListener.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/game/PlayerRigParts.hpp"
#include "scenes/sounds/GameSounds.hpp"
#include "shooting/AS_ActionCamera.hpp"
#include "shooting/AS_ActionPreset.hpp"
#include "shooting/DamageManager.hpp"
#include "shooting/Hit_Body.hpp"
#include "shooting/Hit_Head.hpp"

namespace player_rig {

namespace {

using ef::Color;
using ef::Vector3;

struct TargetSpec {
    const char* name;
    Vector3 position;
};

// Off the centre of the view, beyond the launch impact ray (60 units), so a shot at one
// is seen first and followed by the bullet-time camera.
const TargetSpec kTargets[] = {
    {"PracticeTarget1", {-25, 3.5f, 110}},
    {"PracticeTarget2", {32, 6, 160}},
};

}  // namespace

AS_ActionCamera& buildBulletTimeCamera(ef::Scene& scene) {
    ef::SceneObject& o = scene.createObject("ActionCamera");
    o.transform().setPosition({0, kEyeHeight, 0});
    auto& cam = o.addComponent<ef::Camera>();
    cam.fieldOfView = kMainFieldOfView;
    cam.nearClip = 0.05f;
    // Above the gun camera (1) and the controls camera (2), so the movie covers both views once it
    // is enabled.
    cam.depth = 5;
    cam.cullingMask = kMovieCullingMask;
    cam.setEnabled(false);
    // The player's camera already carries a listener, so this one starts disabled.
    o.addComponent<ef::AudioListener>().setEnabled(false);

    auto& action = o.addComponent<AS_ActionCamera>();
    action.Length = 10;  // LengthMult 0.2 from the follow preset: two units behind the bullet
    action.CameraOffset = {0, 0.3f, 0};

    ef::SceneObject& lightObject = scene.createObject("ActionSpotLight", &o);
    auto& light = lightObject.addComponent<ef::Light>();
    light.type = ef::LightType::Point;
    light.intensity = 1.6f;
    light.range = 25;
    light.setEnabled(false);
    action.SpotLight = light;

    // The base preset; the game's follow preset goes in front of it (a bullet uses the first).
    auto& preset = o.addComponent<AS_ActionPreset>();
    action.ActionPresets = {ef::Ref<AS_ActionPreset>(preset)};
    return action;
}

void buildPracticeTargets(ef::Scene& scene, const Templates& templates) {
    // Meshes, material and sound list are made once and shared by all the targets, so a change to
    // the paint at run time would show on each of them.
    auto boardMesh = ef::Mesh::box({2.4f, 2.4f, 0.3f}, Color{0.93f, 0.9f, 0.82f, 1});
    auto eyeMesh = ef::Mesh::sphere(0.45f, 12, Color{0.85f, 0.12f, 0.1f, 1});
    auto postMesh = ef::Mesh::box({0.25f, 1, 0.25f}, Color{0.45f, 0.3f, 0.15f, 1});
    auto paint = ef::Material::make("PracticeTarget", Color{1, 1, 1, 1});
    const std::vector<ef::AudioClipPtr> thud = {GameSounds::get(GameSounds::kHit)};

    for (const TargetSpec& spec : kTargets) {
        ef::SceneObject& root = scene.createObject(spec.name);
        // The root is turned as a whole, pitch included, so the children's local +z points at the
        // player's eye.
        root.transform().setPosition(spec.position);
        // Faces the player.
        root.transform().setRotation(ef::Math::lookRotation(Vector3(0, kEyeHeight, 0) - spec.position));
        root.addComponent<DamageManager>().HP = 30;

        ef::SceneObject& board = scene.createObject("TargetBoard", &root);
        board.addComponent<ef::MeshRenderer>(boardMesh, paint);
        board.addComponent<ef::BoxCollider>().size = {2.4f, 2.4f, 0.3f};
        auto& body = board.addComponent<Hit_Body>();
        body.ParticleHit = templates.impact;
        body.Sounds = thud;

        ef::SceneObject& eye = scene.createObject("TargetBullseye", &root);
        // Moved toward the player: the sphere's front reaches 0.25 + 0.45 = 0.7, well past the
        // board's face at 0.15, so a shot at the middle meets the bullseye first.
        eye.transform().localPosition = {0, 0, 0.25f};
        eye.addComponent<ef::MeshRenderer>(eyeMesh, paint);
        eye.addComponent<ef::SphereCollider>().radius = 0.45f;
        auto& head = eye.addComponent<Hit_Head>();
        head.ParticleHit = templates.bloodHit;
        head.ParticleFlow = templates.bloodFlow;
        head.Sounds = thud;

        ef::SceneObject& post = scene.createObject("TargetPost", &root);
        // The post runs from height 0 up to the board's lower edge, 1.2 below its centre. For a
        // target at height 6 the post's centre is 6 - 3.6 = 2.4 and its length 4.8, which spans 0
        // to 4.8. The mesh is one unit tall, so the y scale is the length; a target must therefore
        // stand higher than 1.2.
        post.transform().setPosition(spec.position - Vector3(0, spec.position.y * 0.5f + 0.6f, 0));
        post.transform().localScale = {1, spec.position.y - 1.2f, 1};
        post.addComponent<ef::MeshRenderer>(postMesh, paint);
    }
}

}  // namespace player_rig
