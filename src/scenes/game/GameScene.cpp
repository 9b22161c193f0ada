/*
 * Runs the scene's builders in order, wiring their references last.
 */
#include "scenes/game/GameScene.hpp"

void buildGameScene(ef::Scene& scene) {
    buildGameHud(scene);
    buildPlayerRig(scene);
    buildVillageAndDragons(scene);
    buildGameServices(scene);
    wireGameScene(scene);
}
