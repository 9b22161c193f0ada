#include "scenes/game/DragonContentParts.hpp"
#include "scenes/game/GameHudParts.hpp"
#include "scenes/game/GameScene.hpp"
#include "scenes/game/PlayerRigParts.hpp"
#include "scenes/game/VillageWalkers.hpp"

void wireGameScene(ef::Scene& scene) {
    // Match flow: the controller and HUD reach the rifle, cameras and knob.
    wireMatchHud(scene);

    // Shooting: the match controller hands the bullet-time camera to every bullet.
    player_rig::wireShooting(scene);

    // Dragons: the spawner and the attack camera reach the rifle, the match controller holds the
    // attack camera, the player's flames ride the player's camera, the follow preset leads the
    // bullet-time camera's presets.
    dragon_content::wireDragons(scene);

    // Front end: villagers walking the village's lanes (they stop turning once the match is over).
    buildVillageWalkers(scene);
}
