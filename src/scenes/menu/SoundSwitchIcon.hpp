#pragma once
#include "platform/scene/Component.hpp"

// Shows the sound switch's state on its button's icon: a speaker with waves when the game
// sounds, crossed out when it is silent. Refreshed when the scene starts and on every tap.
class SoundSwitchIcon : public ef::ComponentOf<SoundSwitchIcon> {
  public:
    void onEnable() override { refresh(); }
    void refresh();
};
