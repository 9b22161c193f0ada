#pragma once
#include "platform/scene/Component.hpp"

// On the "+N" pop-up: when the pop-up's clip ends it writes the new score into the HUD.
class Score : public ef::ComponentOf<Score> {
  public:
    void increaseScore();
    bool onMessage(std::string_view name, const ef::MessageArg& arg) override;
};
