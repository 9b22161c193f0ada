#pragma once
#include "platform/scene/Component.hpp"

// Spins its object about its own forward axis.
class Rotate : public ef::ComponentOf<Rotate> {
  public:
    void update() override;

  private:
    float speed = -500;  // degrees per second
};
