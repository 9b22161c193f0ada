#include "scenes/game/GameScene.hpp"
#include "scenes/game/GameHudParts.hpp"

void wireGameScene(ef::Scene& scene) {
    // Match flow: the controller and HUD reach the rifle, cameras and knob.
    wireMatchHud(scene);
}
