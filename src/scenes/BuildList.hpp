#pragma once

namespace ef {
class SceneManager;
}

// Puts the game's scenes into the build list: 0 menu, 1 game, 2 second game scene; and gives
// every button of them its click.
void registerBuildList(ef::SceneManager& scenes);
