#pragma once
#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"

// Swings its object about its z axis between +angle and -angle.
class MovePendulum : public ef::ComponentOf<MovePendulum> {
  public:
    float speed = 1.5f;  // radians per second
    float angle = 20;    // degrees
    bool forward = false;

    void awake() override;
    void update() override;

  private:
    float startTime = 0;
    ef::Quaternion qStart{1, 0, 0, 0};
    ef::Quaternion qEnd{1, 0, 0, 0};
    float lerpTime = 5;
};
