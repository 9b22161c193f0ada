#include "platform/animation/AnimationSystem.hpp"

#include <algorithm>

#include "platform/animation/Animator.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/time/Time.hpp"

namespace ef {
namespace {

template <class T>
void addTo(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void removeFrom(std::vector<T*>& list, T& item, bool walking) {
    auto it = std::find(list.begin(), list.end(), &item);
    if (it == list.end()) return;
    // During the walk a hole keeps the indices still to come in place.
    if (walking) {
        *it = nullptr;
    } else {
        list.erase(it);
    }
}

}  // namespace

AnimationSystem::AnimationSystem() { order = 10; }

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

void AnimationSystem::add(Animator& a) {
    if (a.link_.system && a.link_.system != this) a.link_.system->remove(a);
    a.link_.system = this;
    addTo(animators_, a);
}

void AnimationSystem::remove(Animator& a) {
    if (a.link_.system != this) return;
    a.link_.system = nullptr;
    removeFrom(animators_, a, walking_);
    holes_ = holes_ || walking_;
}

void AnimationSystem::add(ClipPlayer& p) {
    if (p.link_.system && p.link_.system != this) p.link_.system->remove(p);
    p.link_.system = this;
    addTo(players_, p);
}

void AnimationSystem::remove(ClipPlayer& p) {
    if (p.link_.system != this) return;
    p.link_.system = nullptr;
    removeFrom(players_, p, walking_);
    holes_ = holes_ || walking_;
}

std::size_t AnimationSystem::animatorCount() const {
    return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(), [](auto* a) { return a; }));
}

std::size_t AnimationSystem::clipPlayerCount() const {
    return static_cast<std::size_t>(std::count_if(players_.begin(), players_.end(), [](auto* p) { return p; }));
}

void AnimationSystem::afterTick() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    walking_ = true;
    // Ones that join during the walk (an event enabling another animator) wait a frame.
    const std::size_t na = animators_.size();
    for (std::size_t i = 0; i < na; ++i) {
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
