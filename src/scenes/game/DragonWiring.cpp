/*
 * Joins objects that were built separately by finding them in the finished scene, by name or by
 * component, and storing references between them. The spawner is the hub: its own fields lead to
 * the attack camera, the player's flames and the two dragons. It therefore has to run after all of
 * these exist. A missing gun, action camera or eye object just skips its own links.
 */
#include "dragons/AttackCamera.hpp"
#include "dragons/AttackDragon.hpp"
#include "dragons/DragonMoving.hpp"
#include "dragons/DragonSpawn.hpp"
#include "match/GameManager.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/game/DragonContentParts.hpp"
#include "shooting/AP_BulletFollowPreset.hpp"
#include "shooting/AS_ActionCamera.hpp"
#include "shooting/Gun.hpp"

namespace dragon_content {

namespace {

// During the build nothing is live yet, so look through every object, templates included.
template <class T>
T* anyOfType(const ef::Scene& scene) {
    // The first match in scene order wins; callers must handle null.
    for (const auto& o : scene.objects())
        if (auto* c = o->getComponent<T>()) return c;
    return nullptr;
}

}  // namespace

void wireDragons(ef::Scene& scene) {
    ef::SceneObject* spawnObj = scene.findAny("DragonSpawn");
    DragonSpawn* spawn = spawnObj ? spawnObj->getComponent<DragonSpawn>() : nullptr;
    // Without a spawner nothing below is wired, not even the bullet preset.
    if (!spawn) {
        ef::Log::write("Game scene: no dragon spawner to wire");
        return;
    }
    Gun* gun = anyOfType<Gun>(scene);
    AS_ActionCamera* actionCam = anyOfType<AS_ActionCamera>(scene);
    ef::SceneObject* player = scene.findAny("Player");
    if (gun) spawn->gun = gun->object();
    if (actionCam) spawn->actionCam = actionCam->object();

    if (spawn->attackCamera) {
        if (auto* cam = spawn->attackCamera->getComponent<AttackCamera>(); cam && gun)
            cam->gun = gun->object();
        // Outside the gun check, so the manager gets its camera even when no gun was found.
        if (ef::SceneObject* gmObj = scene.findAny("GameManager"))
            if (auto* gm = gmObj->getComponent<GameManager>()) gm->attackCamera = spawn->attackCamera;
    }

    // The flames burn in front of the player's eyes.
    if (spawn->playerBurining)
        if (ef::SceneObject* eyes = scene.findAny("FPSCamera")) {
            ef::SceneObject& flames = spawn->playerBurining->object();
            flames.setParent(eyes, false);
            // Relative to the new parent, so set after reparenting: 0.6 below the eyes and 1.2
            // ahead.
            flames.transform().localPosition = {0, -0.6f, 1.2f};
        }

    // Unlike the gun, player is not checked: with no such object, null is assigned.
    if (spawn->smallDragon)
        if (auto* m = spawn->smallDragon->getComponent<DragonMoving>()) m->player = player;
    if (spawn->attackDragon)
        if (auto* a = spawn->attackDragon->getComponent<AttackDragon>()) a->player = player;

    // The game's bullet-follow preset goes first: every bullet uses the camera's first preset.
    if (actionCam && !actionCam->object().getComponent<AP_BulletFollowPreset>()) {
        auto& preset = actionCam->object().addComponent<AP_BulletFollowPreset>();
        preset.ActionCam = *actionCam;
        // Inserting at the front shifts existing presets back by one; the component check above
        // keeps a second run from inserting another.
        actionCam->ActionPresets.insert(actionCam->ActionPresets.begin(), ef::Ref<AS_ActionPreset>(preset));
    }
}

}  // namespace dragon_content
