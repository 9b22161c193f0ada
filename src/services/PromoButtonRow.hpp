#pragma once
#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"

// Lays the active children of its object out in a centred row (the game buttons of the
// cross-promotion panel), every frame, so buttons added or removed fall into place.
class PromoButtonRow : public ef::ComponentOf<PromoButtonRow> {
  public:
    float spacing = 16;  // canvas units between two buttons

    void update() override;
    void layout();
};
