#pragma once
#include <vector>

#include "platform/routine/Routine.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class SceneObject;
class ParticleEmitter;
class Collider;
}  // namespace ef

// The end point of a flight path beside a house: a dragon's "Legs" hovering in its trigger set
// the house on fire 1.5 seconds later; 3 seconds after the last of them leaves (or dies) the
// fire goes out.
class PathEnd : public ef::ComponentOf<PathEnd> {
  public:
    ef::Ref<ef::SceneObject> homeFire;

    void awake() override;
    void update() override;
    void onTriggerEnter(ef::Collider& other) override;
    void onTriggerExit(ef::Collider& other) override;

    void AddComponentsToPath();
    ef::Routine fireParticleEnableAndDisable(float sc, bool arriving);
    ef::Routine disableSmoke();

  private:
    void setSmokeShown(bool shown);
    bool legsAround();
    void lastLegsGone();
    ef::Ref<ef::ParticleEmitter> eps;
    std::vector<ef::Ref<ef::Collider>> legsInside_;
};
