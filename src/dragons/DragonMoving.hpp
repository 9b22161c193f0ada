#pragma once
#include "dragons/DragonFlight.hpp"
#include "platform/routine/Routine.hpp"
#include "platform/scene/Component.hpp"

namespace ef {
class SceneObject;
class ParticleEmitter;
}  // namespace ef

// A flying dragon: flies the path of its seat, hovers and breathes fire at the path end, asks
// the spawner for another path after 5 seconds; dies at its first scoring hit, falls and goes.
class DragonMoving : public ef::ComponentOf<DragonMoving>, public DragonFlight {
  public:
    ef::Ref<ef::ParticleEmitter> breathFire;
    ef::Ref<ef::SceneObject> fireObject;
    int seat = 0;
    ef::Vector3 fallSpeed{0};

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    bool onMessage(std::string_view name, const ef::MessageArg& arg) override;
    // Whether a clip event of this name has an operation here.
    static bool handlesEvent(std::string_view name);

    void managePath();
    void manageMoving();
    void rotateTowards(ef::Vector3 to);
    ef::Routine pathReached();
    void startBreathFire();
    void stopBreathFire();
    void dragonDeath();
    void dragonHit(int lf);
    void flyHit();
    void setDragonDeath();
    ef::Routine dragonFall();

    // True from the fatal hit on: the dragon is never handed a new path or freed twice.
    bool dying() const { return dying_; }

  private:
    void dieAtFatalHit(bool withSound);
    bool dying_ = false;
};
