#include "frontend/GameStartup.hpp"

#include "platform/outside/AdvertisingSdk.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/SceneObject.hpp"

GameStartup* GameStartup::instance = nullptr;

void GameStartup::awake() {
    if (instance == nullptr) {
        instance = this;
        ef::SceneManager::dontDestroyOnLoad(object());
        ef::AdvertisingSdk::initialize(GameUnitId);
    }
    // A later copy (the menu loaded again) only hides its own scene's splash.
    HideLoadingCanvas();
}

void GameStartup::onDestroy() {
    if (instance == this) instance = nullptr;
}

void GameStartup::HideLoadingCanvas() {
    if (LoadingCanvas && LoadingCanvas->activeSelf()) LoadingCanvas->setActive(false);
}
