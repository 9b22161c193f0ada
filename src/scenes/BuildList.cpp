/*
 * Registers the scene builders by name, with both game scenes sharing buildGameScene, and installs
 * the buttons' common click sound.
 */
#include "scenes/BuildList.hpp"

#include "platform/scene/SceneManager.hpp"
#include "scenes/UiClickSound.hpp"
#include "scenes/game/GameScene.hpp"
#include "scenes/menu/MenuScene.hpp"

void registerBuildList(ef::SceneManager& scenes) {
    scenes.addToBuildList("MainMenu", buildMenuScene);
    scenes.addToBuildList("Game", buildGameScene);
    scenes.addToBuildList("Game2", buildGameScene);
    UiClickSound::install();
}
