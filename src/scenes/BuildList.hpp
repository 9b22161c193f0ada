#pragma once

namespace ef {
class SceneManager;
}

// Puts the game's scenes into the build list: 0 menu, 1 game, 2 second game scene.
void registerBuildList(ef::SceneManager& scenes);
