/*
 * Finds the match controller and the bullet-time camera by object name and links them, so it has
 * to run after both have been created.
 */
#include "match/GameManager.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/game/PlayerRigParts.hpp"
#include "shooting/AS_ActionCamera.hpp"

namespace player_rig {

void wireShooting(ef::Scene& scene) {
    ef::SceneObject* managerObject = scene.findAny("GameManager");
    ef::SceneObject* cameraObject = scene.findAny("ActionCamera");
    GameManager* gm = managerObject ? managerObject->getComponent<GameManager>() : nullptr;
    AS_ActionCamera* cam = cameraObject ? cameraObject->getComponent<AS_ActionCamera>() : nullptr;
    // Either one lacking leaves the controller untouched, with just a log line to show for it.
    if (!gm || !cam) {
        ef::Log::write("Game scene: no match controller or bullet-time camera to wire");
        return;
    }
    gm->actionCamera = cam;
}

}  // namespace player_rig
