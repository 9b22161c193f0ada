#pragma once
#include <cstddef>
#include <vector>

#include "platform/engine/EngineSystem.hpp"
#include "platform/tween/Tween.hpp"

namespace ef {

// Steps every running tween once per frame, after the per-frame ticks.
class TweenSystem final : public EngineSystem {
  public:
    TweenSystem() { order = 20; }

    Tween::Id add(Tween tween);
    void stop(Tween::Id id);
    void stopAll(const SceneObject& target);
    std::size_t countOn(const SceneObject& target) const;
    std::size_t running() const { return tweens_.size(); }

    void afterTick() override;

  private:
    std::vector<Tween> tweens_;
    Tween::Id nextId_ = 1;
};

}  // namespace ef
