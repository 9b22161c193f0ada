#pragma once
#include <vector>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

// A part of the player's screen that is not drawn while something covers the view: a modal
// panel (pause, the revive offer, game over, the video), or the attack movie's camera. Its
// object stays as the match left it, so the match's own show and hide keep working: a canvas
// stops drawing and taking taps, the meshes of a control in the 3D view stop drawing.
class HiddenWhenCovered : public ef::ComponentOf<HiddenWhenCovered> {
  public:
    bool underModals = true;
    bool duringMovie = true;

    void start() override;
    void update() override;

  private:
    bool covered() const;

    // The panels that can cover the screen, found once: a frame looks at these, not the scene.
    std::vector<ef::Ref<ef::SceneObject>> covers_;
    bool shown_ = true;
};
