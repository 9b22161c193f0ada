#pragma once
#include "dragons/DragonFlight.hpp"
#include "platform/routine/Routine.hpp"
#include "platform/scene/Component.hpp"

namespace ef {
class SceneObject;
class ParticleEmitter;
}  // namespace ef

// An attacking dragon: flies its attack path to the player, breathes fire at him and wins the
// match 4 seconds later unless it is killed and removed first.
class AttackDragon : public ef::ComponentOf<AttackDragon>, public DragonFlight {
  public:
    ef::Ref<ef::ParticleEmitter> breathFire;
    ef::Ref<ef::SceneObject> fireObject;
    int seat = 0;
    int animationState = 0;

    void start() override;
    void update() override;
    bool onMessage(std::string_view name, const ef::MessageArg& arg) override;
    // Whether a clip event of this name has an operation here.
    static bool handlesEvent(std::string_view name);

    void managePath();
    void manageMoving();
    void rotateTowards(ef::Vector3 to);
    void startBreathFire();
    void shouting();
    void stopBreathFire();
    ef::Routine dragonKilledPlayer();
    void dragonHit(int lf);
    void flyHit();
    void setDragonDeath();
};
