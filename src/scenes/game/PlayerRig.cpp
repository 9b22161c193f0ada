/*
 * Builds the templates first, since the rifle and the targets keep pointers to them, and the rig
 * before the zoom controls that fill in its fields.
 */
#include "platform/scene/Scene.hpp"
#include "scenes/game/GameScene.hpp"
#include "scenes/game/PlayerRigParts.hpp"

void buildPlayerRig(ef::Scene& scene) {
    const player_rig::Templates templates = player_rig::buildTemplates(scene);
    player_rig::Rig rig = player_rig::buildRig(scene, templates);
    player_rig::buildZoomControls(scene, rig);
    player_rig::buildBulletTimeCamera(scene);
    player_rig::buildPracticeTargets(scene, templates);
}
