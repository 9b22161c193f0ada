#pragma once
#include "platform/scene/Component.hpp"

// A looping sound of the match on its object's AudioSource (a dragon's wings): heard only while
// the sound switch is on, held while the match is paused.
class MatchLoopSound : public ef::ComponentOf<MatchLoopSound> {
  public:
    void update() override;

  private:
    bool held_ = false;
};
