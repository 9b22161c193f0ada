/*
 * Steps the registered animators and then the clip players once per frame in afterTick(). Both
 * lists hold plain pointers, and each component's link_.system points back here so that it can
 * leave by itself. Event handlers may add or remove components during the walk, so removals then
 * leave null slots, which are swept out once the walk is over.
 */
#include "platform/animation/AnimationSystem.hpp"

#include <algorithm>

#include "platform/animation/Animator.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/core/Prefetch.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/SystemMembers.hpp"
#include "platform/time/Time.hpp"

namespace ef {
AnimationSystem::AnimationSystem() { order = 10; }

// Clears the back pointers, since a component that outlives the system would otherwise call
// remove() on it from its destructor.
AnimationSystem::~AnimationSystem() {
    for (Animator* a : animators_)
        if (a) a->link_.system = nullptr;
    for (ClipPlayer* p : players_)
        if (p) p->link_.system = nullptr;
}

AnimationSystem* AnimationSystem::current() {
    Engine* engine = Engine::currentOrNull();
    return engine ? &engine->system<AnimationSystem>() : nullptr;
}

void AnimationSystem::add(Animator& a) { SystemMembers::join(*this, a.link_.system, animators_, a); }

void AnimationSystem::remove(Animator& a) {
    if (SystemMembers::leave(*this, a.link_.system, animators_, a, walking_)) holes_ = holes_ || walking_;
}

void AnimationSystem::add(ClipPlayer& p) { SystemMembers::join(*this, p.link_.system, players_, p); }

void AnimationSystem::remove(ClipPlayer& p) {
    if (SystemMembers::leave(*this, p.link_.system, players_, p, walking_)) holes_ = holes_ || walking_;
}

std::size_t AnimationSystem::animatorCount() const { return SystemMembers::live(animators_); }

std::size_t AnimationSystem::clipPlayerCount() const { return SystemMembers::live(players_); }

void AnimationSystem::afterTick() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    walking_ = true;
    // Ones that join during the walk (an event enabling another animator) wait a frame.
    const std::size_t na = animators_.size();
    const bool ahead = lookAheadPays(na);
    // Walks by index because a handler may add a component, and a growing vector would invalidate
    // iterators.
    for (std::size_t i = 0; i < na; ++i) {
        // A flock's animators and the parts they pose lie all over the heap: ask for them a
        // few animators ahead, so the waits overlap.
        if (ahead) {
            // With four turns and i = 10, turn 0 goes to animator 18, turn 1 to 16, turn 2 to 14
            // and turn 3 to 12, while the Animator object of 20 is requested. Each animator thus
            // gets its turns in order, two steps apart.
            constexpr std::size_t kTurns = AnimationMixer::kPrefetchTurns;
            if (i + 2 * kTurns + 2 < na) prefetch(animators_[i + 2 * kTurns + 2], sizeof(Animator));
            for (std::size_t turn = 0; turn < kTurns; ++turn)
                if (const std::size_t j = i + 2 * (kTurns - turn); j < na && animators_[j])
                    animators_[j]->prefetch(static_cast<int>(turn));
        }
        Animator* a = animators_[i];
        if (!a) continue;
        a->evaluate(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
    }
    const std::size_t np = players_.size();
    for (std::size_t i = 0; i < np; ++i) {
        ClipPlayer* p = players_[i];
        if (p) p->evaluate(scaled);
    }
    walking_ = false;
    if (holes_) {
        std::erase(animators_, nullptr);
        std::erase(players_, nullptr);
        holes_ = false;
    }
}

}  // namespace ef
