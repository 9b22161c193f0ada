#include "frontend/BarbarianMoving.hpp"

#include "match/GameUI.hpp"

void BarbarianMoving::awake() { beginPath(); }

void BarbarianMoving::update() { followPath(); }

void BarbarianMoving::endOfPath() {
    // Walk back: the walk repeats end to end for ever.
    forward = false;
    goTo(static_cast<int>(path.size()) - 2);
}

bool BarbarianMoving::mayTurn() const {
    // After the match he keeps his heading and walks straight on.
    const bool matchOver = GameUI::instance != nullptr && GameUI::instance->gameOver;
    return !stopRotating && !matchOver;
}
