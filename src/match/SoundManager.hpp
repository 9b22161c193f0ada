#pragma once
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class AudioSource;
}

// The game scene's sound player: the shared one-shot sounds, the match audio that follows the
// pause state, and the sound switch applied to the scene's sources when the scene starts.
class SoundManager : public ef::ComponentOf<SoundManager> {
  public:
    ef::Ref<ef::AudioSource> dragonAudioSource;
    ef::Ref<ef::AudioSource> bgSource;
    ef::AudioClipPtr dragonBreathClip;
    ef::AudioClipPtr dragonRoarClip;
    ef::AudioClipPtr dragonDieClip;
    ef::AudioClipPtr gameOverClip;
    static SoundManager* instance;
    std::vector<ef::Ref<ef::AudioSource>> gameAudioSources;
    std::vector<ef::Ref<ef::AudioSource>> evAudioSources;
    ef::AudioClipPtr buttonClickSound;
    ef::AudioClipPtr mandead;
    ef::AudioClipPtr manFire;
    ef::Ref<ef::AudioSource> player;
    ef::Ref<ef::AudioSource> playerFire;

    void awake() override;
    void onDestroy() override;

    void manageSound(int status);
    void makeDragonRoar();
    void makeDragonDeadSound();
    void makebuttonClickSound();
    void makeGameOverSound();
    void makeplayerDeadSound();
    void makeplayerDeadSoundStop();
    void pauseSounds();
    void resumeSounds();

  private:
    template <class Fn>
    void eachMatchSource(Fn&& fn);
};
