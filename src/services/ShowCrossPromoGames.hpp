#pragma once
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class SceneObject;
}

// On the cross-promotion panel: each time the panel opens it hands itself and its parts to the
// catalogue, which fills it.
class ShowCrossPromoGames : public ef::ComponentOf<ShowCrossPromoGames> {
  public:
    ef::Ref<ef::SceneObject> PrototypeButton;   // the game button template
    ef::Ref<ef::SceneObject> PrototypeContent;  // where the game buttons go
    ef::Ref<ef::SceneObject> PrototypeLoading;  // the loading indicator

    void onEnable() override { open(); }
    // Hands the panel to the catalogue, as each opening does (a retry on the panel does too).
    void open();
    // A panel built before the catalogue singleton in the same scene opens once more here,
    // when every object of the scene exists.
    void start() override;

  private:
    bool missedOpening_ = false;
};
