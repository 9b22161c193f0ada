#pragma once
#include <string>

#include "platform/scene/Component.hpp"

// Makes a menu button wobble about one axis and pulse, for as long as it lives.
class NewGame : public ef::ComponentOf<NewGame> {
  public:
    std::string rotateAxis;  // "x", "y" or "z"
    float rotateAngle = 0;   // degrees
    float rotateSpeed = 0;   // seconds per wobble
    float scaleSpeed = 0;    // seconds per pulse
    float myDelay = 0;       // seconds before both start

    void awake() override;

    void doAnimation();
    void doScale();
};
