#pragma once
#include "platform/scene/Component.hpp"

// Spins the loading icon half a turn per second about its own z axis.
class LoadingRotate : public ef::ComponentOf<LoadingRotate> {
  public:
    static constexpr float kDegreesPerSecond = -180.0f;

    void awake() override;
    void update() override;

  private:
    void spin();
};
