#pragma once
#include "frontend/PathFollower.hpp"
#include "platform/audio/AudioClip.hpp"

namespace ef {
class ParticleEmitter;
class AudioSource;
}  // namespace ef

// A dragon of the story: flies its path, breathes fire at its end (the breathing animation calls
// startBreathFire and stopBreathFire) and then flies on to its final target. The golden dragon's
// breath kills the main hero.
class LoadingDragon : public ef::ComponentOf<LoadingDragon, PathFollower> {
  public:
    ef::Ref<ef::ParticleEmitter> breathFire;
    ef::Ref<ef::SceneObject> fireObject;
    ef::Ref<ef::SceneObject> MainHero;
    ef::Ref<ef::SceneObject> finalMovingTarget;
    ef::AudioClipPtr dragonbreathFire;
    ef::Ref<ef::AudioSource> drogonAS;

    static constexpr int kBreathState = 7;
    static constexpr int kFlyState = 0;

    void awake() override;
    void update() override;
    bool onMessage(std::string_view name, const ef::MessageArg& arg) override;

    void startBreathFire();
    void stopBreathFire();
    void movieCompleted();
    void makeBreathSound();
    void makeBreathSoundStop();

  protected:
    void endOfPath() override;
    bool usesReverseStep() const override { return false; }

  private:
    void setState(int value);
    bool isGolden() const;
};
