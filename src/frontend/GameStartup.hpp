#pragma once
#include <string>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class SceneObject;
}

// Lives in the menu scene. The first one of a run stays for the whole run and starts the
// advertising SDK; every one hides its own scene's splash canvas.
class GameStartup : public ef::ComponentOf<GameStartup> {
  public:
    static GameStartup* instance;  // the first of the run; never replaced
    ef::Ref<ef::SceneObject> LoadingCanvas;
    std::string GameUnitId;

    void awake() override;
    void onDestroy() override;

    void HideLoadingCanvas();
};
