#pragma once
#include "platform/scene/Component.hpp"

namespace ef {

class AudioSystem;

// Where the game is heard from: the first active, enabled listener places the device's
// listener at its object every frame. The bullet-time camera switches listeners by enabling
// and disabling them.
class AudioListener : public ComponentOf<AudioListener> {
  public:
    AudioListener() = default;
    AudioListener(const AudioListener& o);
    ~AudioListener() override;

    // Master volume of every sound, 0..1.
    static float volume;
    // While set every source is held where it is (and sources started meanwhile wait);
    // clearing it lets them go on.
    static bool pause;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class AudioSystem;
    struct Link {
        AudioSystem* system = nullptr;
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) { return *this; }
    };
    Link link_;
};

}  // namespace ef
