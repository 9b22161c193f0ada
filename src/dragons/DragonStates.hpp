#pragma once
#include "platform/animation/AnimationClip.hpp"

namespace ef {
class Animator;
}

// A dragon's animator: the "State" codes the dragons set and the clip each one plays. Every
// state is reached from any other as soon as "State" holds its code; a kind that never enters
// a state leaves its clip empty and has no such state.
struct DragonStates {
    static constexpr int Fly = 0;
    static constexpr int Land = 1;  // the movie's dragon touching down before its attack
    static constexpr int Death = 5;
    static constexpr int Hover = 7;  // at the path end: breathing on a house, or at the player
    static constexpr int Hit = 8;
    static constexpr int FireAtPlayer = 9;

    ef::AnimationClipPtr fly, land, death, hover, hit, fireAtPlayer;

    void addTo(ef::Animator& animator) const;
};
