#pragma once
#include "platform/scene/Component.hpp"

// Pauses the match as leaving the app does when the window loses focus (unless the player
// turned that off) and when the game controller is disconnected.
class MatchAutoPause : public ef::ComponentOf<MatchAutoPause> {
  public:
    void update() override;
    void onApplicationFocus(bool focused) override;
};
