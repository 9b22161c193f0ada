#pragma once
#include "platform/routine/Routine.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class SceneObject;
class ParticleEmitter;
class Collider;
}  // namespace ef

// The end point of a flight path beside a house: a dragon's "Legs" hovering in its trigger set
// the house on fire 1.5 seconds later; 3 seconds after they leave the fire goes out.
class PathEnd : public ef::ComponentOf<PathEnd> {
  public:
    ef::Ref<ef::SceneObject> homeFire;

    void awake() override;
    void onTriggerEnter(ef::Collider& other) override;
    void onTriggerExit(ef::Collider& other) override;

    void AddComponentsToPath();
    ef::Routine fireParticleEnableAndDisable(float sc);
    ef::Routine disableSmoke();

  private:
    void setSmokeShown(bool shown);
    ef::Ref<ef::ParticleEmitter> eps;
};
