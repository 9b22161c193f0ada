/*
 * Owns the running tweens and advances them after the per-frame ticks. add() hands out the id that
 * stop() matches, while stopAll() and countOn() match by target object. A stopped tween gets
 * restore() before it is erased; one that afterTick() drops, because its step or its target ended,
 * does not.
 */
#include "platform/tween/TweenSystem.hpp"

#include <algorithm>

#include "platform/time/Time.hpp"

namespace ef {

Tween::Id TweenSystem::add(Tween tween) {
    tween.id = nextId_++;
    tweens_.push_back(std::move(tween));
    return tweens_.back().id;
}

void TweenSystem::stop(Tween::Id id) {
    for (auto& t : tweens_)
        if (t.id == id) t.restore();
    std::erase_if(tweens_, [id](const Tween& t) { return t.id == id; });
}

void TweenSystem::stopAll(const SceneObject& target) {
    for (auto& t : tweens_)
        if (t.target.get() == &target) t.restore();
    std::erase_if(tweens_, [&](const Tween& t) { return t.target.get() == &target; });
}

std::size_t TweenSystem::countOn(const SceneObject& target) const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                                  [&](const Tween& t) { return t.target.get() == &target; }));
}

void TweenSystem::afterTick() {
    // Walk by index: nothing here adds tweens, but a dead target drops its tween in place.
    for (std::size_t i = 0; i < tweens_.size();) {
        Tween& t = tweens_[i];
        SceneObject* o = t.target.get();
        bool keep = o != nullptr && !o->destroyRequested();
        // A live but inactive target keeps its tween without stepping it, so it carries on once
        // the object is active again.
        if (keep && o->activeInHierarchy()) {
            const float dt = t.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
            keep = t.step(dt);
        }
        if (keep) {
            ++i;
        } else {
            // The next tween shifts into slot i, so i must not advance here.
            tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

}  // namespace ef
