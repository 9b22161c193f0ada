#pragma once
#include <vector>

#include "platform/engine/EngineSystem.hpp"

namespace ef {

class AudioListener;
class AudioSource;

// Once per frame after the ticks: pushes the fields of live sources to their voices, places
// the listener, applies AudioListener::volume and ::pause, then advances the device with the
// real frame time.
class AudioSystem : public EngineSystem {
  public:
    AudioSystem();
    ~AudioSystem() override;

    static AudioSystem* current();  // of the running engine; null when none runs

    void add(AudioSource& s);
    void remove(AudioSource& s);
    void add(AudioListener& l);
    void remove(AudioListener& l);
    bool listenerPaused() const { return appliedPause_; }
    std::size_t sourceCount() const;

    void afterTick() override;

  private:
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    bool appliedPause_ = false;
    bool walking_ = false;
};

}  // namespace ef
