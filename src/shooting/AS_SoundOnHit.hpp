#pragma once
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class AudioSource;
}

// Plays one impact sound once, its pitch following the time scale but never below half.
class AS_SoundOnHit : public ef::ComponentOf<AS_SoundOnHit> {
  public:
    ef::Ref<ef::AudioSource> audiosource;
    std::vector<ef::AudioClipPtr> Sounds;

    void start() override;
    void update() override;
};
