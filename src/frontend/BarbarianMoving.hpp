#pragma once
#include "frontend/PathFollower.hpp"

// A villager walking the game scene's village back and forth along his path for as long as the
// scene lives; once the match is over he walks straight on.
class BarbarianMoving : public ef::ComponentOf<BarbarianMoving, PathFollower> {
  public:
    using PathFollower::reversePath;

    void awake() override;
    void update() override;

  protected:
    void endOfPath() override;
    bool mayTurn() const override;
};
