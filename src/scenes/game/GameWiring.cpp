#include "scenes/game/GameScene.hpp"
#include "scenes/game/GameHudParts.hpp"
#include "scenes/game/PlayerRigParts.hpp"

void wireGameScene(ef::Scene& scene) {
    // Match flow: the controller and HUD reach the rifle, cameras and knob.
    wireMatchHud(scene);

    // Shooting: the match controller hands the bullet-time camera to every bullet.
    player_rig::wireShooting(scene);
}
