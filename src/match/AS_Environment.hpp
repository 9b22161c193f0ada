#pragma once
#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"

// Holds the scene's wind.
class AS_Environment : public ef::ComponentOf<AS_Environment> {
  public:
    ef::Vector3 WindSpeed{0};
};
