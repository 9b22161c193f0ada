#pragma once
#include "platform/scene/Component.hpp"

// A sound of the match outside the sound manager's lists (a dragon's wings, the rifle's shot,
// bolt and reload) on its object's AudioSource: heard only while the sound switch is on, held
// while the match is paused.
class MatchSwitchedSound : public ef::ComponentOf<MatchSwitchedSound> {
  public:
    void update() override;

  private:
    bool held_ = false;
};
