#pragma once
#include <vector>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

// A control that hangs in the 3D view (the zoom knob and its plate) is not drawn while a modal
// panel is up: pause, the revive offer, game over, the video. Its object stays as the match
// left it, so the match's own show and hide keep working.
class HiddenUnderModals : public ef::ComponentOf<HiddenUnderModals> {
  public:
    void start() override;
    void update() override;

  private:
    // The panels that can cover the screen, found once: a frame looks at these, not the scene.
    std::vector<ef::Ref<ef::SceneObject>> covers_;
    bool shown_ = true;
};
