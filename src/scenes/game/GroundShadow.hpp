#pragma once
#include "platform/scene/Component.hpp"

namespace ef {
class Scene;
class SceneObject;
}  // namespace ef

// A soft shadow disc that stays on the ground under its parent as the parent flies: flat on
// the terrain straight below, smaller and fainter-looking the higher the parent is.
class GroundShadow : public ef::ComponentOf<GroundShadow> {
  public:
    float radius = 5;    // on the ground, with the parent standing on it
    float fadeAt = 160;  // height above the ground where it has shrunk to its least

    void update() override;

    // Hangs one under `owner` (a template too: copies get their own).
    static ef::SceneObject& addTo(ef::Scene& scene, ef::SceneObject& owner, float radius);
};
