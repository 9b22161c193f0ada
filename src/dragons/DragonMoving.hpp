#pragma once
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Math.hpp"
#include "platform/routine/Routine.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class SceneObject;
class Animator;
class ParticleEmitter;
class AudioSource;
}  // namespace ef

// A flying dragon: flies the path of its seat, hovers and breathes fire at the path end, asks
// the spawner for another path after 5 seconds; dies at its first scoring hit, falls and goes.
class DragonMoving : public ef::ComponentOf<DragonMoving> {
  public:
    float movingSpeed = 10;
    ef::Ref<ef::Animator> dragonAnimator;
    bool startFlying = false;
    ef::Ref<ef::ParticleEmitter> breathFire;
    ef::Ref<ef::SceneObject> fireObject;
    ef::Ref<ef::SceneObject> currentTarget;
    float movingTime = 2;
    bool stopMoving = false;
    bool stopRotating = false;
    int pathCount = 0;
    std::vector<ef::Ref<ef::SceneObject>> path;
    int seat = 0;
    bool isDead = false;
    ef::Ref<ef::SceneObject> player;
    int dragonLife = 75;
    ef::AudioClipPtr dragonBreathSound;
    ef::Ref<ef::AudioSource> dragonAudioSource;
    ef::Vector3 fallSpeed{0};

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    bool onMessage(std::string_view name, const ef::MessageArg& arg) override;

    void managePath();
    void manageMoving();
    void rotateTowards(ef::Vector3 to);
    ef::Routine pathReached();
    void startBreathFire();
    void stopBreathFire();
    void makeDragonBreathSound();
    void makeDragonBreathSoundStop();
    void dragonDeath();
    void dragonHit(int lf);
    void flyHit();
    void setDragonDeath();
    ef::Routine dragonFall();

    // True from the fatal hit on: the dragon is never handed a new path or freed twice.
    bool dying() const { return dying_; }

  private:
    void setState(int value);
    void dieAtFatalHit(bool withSound);
    bool dying_ = false;
};
