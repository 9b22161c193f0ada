#pragma once
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class Camera;
}

// Gives its object's camera the lens of another (the player's view): the same field of view
// every frame, so what it draws lands on the screen exactly where that camera would draw it
// and where that camera's taps find it. The pose follows by being that camera's child.
class LensFollower : public ef::ComponentOf<LensFollower> {
  public:
    ef::Ref<ef::Camera> lens;

    void awake() override;
    void update() override;
    void follow();
};
