#pragma once
#include "platform/scene/Component.hpp"

// On the rifle's own camera: a screen narrower than the reference aspect keeps the view as wide
// across as the reference one (the height grows instead), so the rifle keeps its place across
// the screen and stays clear of the fire button in the corner. Wider screens keep the
// reference field of view.
class GunViewFit : public ef::ComponentOf<GunViewFit> {
  public:
    float referenceFieldOfView = 50;  // vertical, at the reference aspect and wider
    float referenceAspect = 16.0f / 9.0f;

    void awake() override;
    void update() override;
    void fit();
};
