#pragma once

namespace ef {
class Scene;
}

// The game scene is built in parts, in this order; a later part may look up and wire objects
// made by an earlier one (Scene::findAny by name).
void buildGameScene(ef::Scene& scene);
void buildGameHud(ef::Scene& scene);    // match flow: HUD, panels, sounds, scenery movers
void buildPlayerRig(ef::Scene& scene);  // shooting: look controller, rifle, bullet-time camera, controls
void buildVillageAndDragons(ef::Scene& scene);  // dragons: village, paths, templates, spawner, attack movie
void buildGameServices(
    ef::Scene& scene);                 // services: revive, rewarded life, cross-promotion, rate-us, social
void wireGameScene(ef::Scene& scene);  // last: references between the parts
