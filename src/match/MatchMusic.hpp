#pragma once
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class AudioSource;
class SceneObject;
}  // namespace ef

// The match's music: the calm piece while the village is quiet, the wave piece while an attack
// wave is on (the wave's banner is up), cross-faded on the real clock so bullet time does not
// stretch the fade, and the horn call when a wave comes. Silent while the sound switch is off;
// held while the match is paused.
class MatchMusic : public ef::ComponentOf<MatchMusic> {
  public:
    ef::Ref<ef::AudioSource> calm;
    ef::Ref<ef::AudioSource> wave;
    ef::Ref<ef::AudioSource> cue;
    ef::Ref<ef::SceneObject> waveBanner;
    float calmVolume = 0.55f;
    float waveVolume = 0.8f;
    float fadeSeconds = 1.5f;

    void update() override;
    bool waveOn() const { return waveOn_; }
    float waveMix() const { return mix_; }  // 0 all calm .. 1 all wave

  private:
    bool waveOn_ = false;
    bool held_ = false;
    float mix_ = 0;
};
