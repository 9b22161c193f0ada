#pragma once
#include <vector>

#include "platform/engine/EngineSystem.hpp"

namespace ef {

class Animator;
class ClipPlayer;

// Evaluates every live, enabled Animator and ClipPlayer once per frame after the ticks.
// Components join in their enable handler and leave in their disable handler; ones that join
// during the walk wait for the next frame.
class AnimationSystem : public EngineSystem {
  public:
    AnimationSystem();
    ~AnimationSystem() override;

    static AnimationSystem* current();  // of the running engine; null when none runs

    void add(Animator& a);
    void remove(Animator& a);
    void add(ClipPlayer& p);
    void remove(ClipPlayer& p);
    std::size_t animatorCount() const;
    std::size_t clipPlayerCount() const;

    void afterTick() override;

  private:
    std::vector<Animator*> animators_;
    std::vector<ClipPlayer*> players_;
    bool walking_ = false;
    bool holes_ = false;
};

}  // namespace ef
