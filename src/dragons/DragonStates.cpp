/*
 * One table drives both loops, so a clip left empty gets neither a state nor a transition that
 * would lead to one.
 */
#include "dragons/DragonStates.hpp"

#include <string>
#include <utility>

#include "platform/animation/Animator.hpp"

void DragonStates::addTo(ef::Animator& animator) const {
    const std::pair<int, const ef::AnimationClipPtr&> states[] = {
        {Fly, fly}, {Land, land}, {Death, death}, {Hover, hover}, {Hit, hit}, {FireAtPlayer, fireAtPlayer}};
    for (const auto& [code, clip] : states)
        if (clip) animator.addState("State" + std::to_string(code), clip);
    // By this second pass the states that the transitions name have been added.
    for (const auto& [code, clip] : states)
        if (clip)
            animator.addTransition("Any", "State" + std::to_string(code),
                                   ef::AnimatorCondition::equals("State", code), 0.15f);
}
